#include "src/api/ServerHosts.h"

#include "kit/base/UserDefaults.h"
#include "src/api/KSBConstants.h"

#include <algorithm>
#include <array>

namespace {

constexpr std::string_view historyKey = "ServerHosts";
constexpr std::size_t keptHosts = 32;

// The part a server plays and its host now.
struct Server {
    std::string_view part;
    std::string host;
};

using Servers = std::array<Server, 3>;

Servers currentServers()
{
    return { {
        { "cloud", std::string(ServerHosts::hostOf(KSBCloudVideoPrefix())) },
        { "proxy", std::string(ServerHosts::hostOf(KSBDownloadProxyBaseUrl())) },
        { "api", std::string(ServerHosts::hostOf(KSBApiBaseUrl())) },
    } };
}

bool hasHost(const kit::Value& entry, std::string_view host)
{
    return entry["Host"].stringValue() == host;
}

// The history with the current servers in it, each host once with the part it plays now (the first
// of the servers when several share it); written only when that changed it. Two notes at once
// write the same history, both taken from the settings of now, so they need no lock.
kit::Array notedHistory(const Servers& servers)
{
    kit::UserDefaults& defaults = kit::UserDefaults::standard();
    const kit::Value stored = defaults.value(historyKey);
    kit::Array history = stored.isArray() ? *stored.asArray() : kit::Array {};
    bool changed = false;
    for (auto server = servers.begin(); server != servers.end(); ++server) {
        const bool sharedWithEarlier = std::any_of(servers.begin(), server,
            [&](const Server& earlier) { return earlier.host == server->host; });
        if (server->host.empty() || sharedWithEarlier)
            continue;
        const auto sameHost = [&](const kit::Value& entry) { return hasHost(entry, server->host); };
        auto noted = std::find_if(history.begin(), history.end(), sameHost);
        if (noted != history.end() && (*noted)["Part"].stringValue() == server->part)
            continue;
        std::erase_if(history, sameHost);
        kit::Value noting { kit::Dictionary {} };
        noting.set("Host", server->host);
        noting.set("Part", std::string(server->part));
        history.push_back(std::move(noting));
        changed = true;
    }
    if (!changed)
        return history;
    if (history.size() > keptHosts)
        history.erase(history.begin(), history.end() - static_cast<std::ptrdiff_t>(keptHosts));
    defaults.set(historyKey, kit::Value(history));
    return history;
}

// The address with its host replaced when that host was an earlier run's server.
std::string rebased(std::string_view address, const Servers& servers, const kit::Array& history)
{
    const std::string_view host = ServerHosts::hostOf(address);
    const bool current = std::any_of(servers.begin(), servers.end(),
        [&](const Server& server) { return server.host == host; });
    if (host.empty() || current)
        return std::string(address);
    auto noted = std::find_if(history.begin(), history.end(),
        [&](const kit::Value& entry) { return hasHost(entry, host); });
    if (noted == history.end())
        return std::string(address);
    const std::string part = (*noted)["Part"].stringValue();
    auto now = std::find_if(servers.begin(), servers.end(), [&](const Server& server) { return server.part == part; });
    if (now == servers.end() || now->host.empty())
        return std::string(address);
    const std::size_t at = static_cast<std::size_t>(host.data() - address.data());
    return std::string(address.substr(0, at)).append(now->host).append(address.substr(at + host.size()));
}

} // namespace

std::string_view ServerHosts::hostOf(std::string_view address)
{
    std::size_t start = 0;
    if (address.starts_with("http://"))
        start = 7;
    else if (address.starts_with("https://"))
        start = 8;
    else
        return {};
    const std::size_t end = address.find_first_of("/?#", start);
    return address.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
}

std::string ServerHosts::takenAgainstSettings(std::string_view address)
{
    const Servers servers = currentServers();
    const kit::Array history = notedHistory(servers);
    std::string result = rebased(address, servers, history);
    // A download-proxy address carries the play address it fetches, which may be a server's too.
    const std::string_view host = hostOf(result);
    if (host.empty())
        return result;
    const std::size_t restAt = static_cast<std::size_t>(host.data() - result.data()) + host.size();
    const std::string_view rest = std::string_view(result).substr(restAt);
    if (!rest.starts_with(KSBDownloadProxyPath) || !rest.ends_with(KSBDownloadProxyQuery)
        || rest.size() < KSBDownloadProxyPath.size() + KSBDownloadProxyQuery.size())
        return result;
    const std::string_view play = rest.substr(KSBDownloadProxyPath.size(),
        rest.size() - KSBDownloadProxyPath.size() - KSBDownloadProxyQuery.size());
    return result.substr(0, restAt)
        .append(KSBDownloadProxyPath)
        .append(rebased(play, servers, history))
        .append(KSBDownloadProxyQuery);
}
