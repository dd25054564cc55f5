/*
 * Answers the two resolution calls from the catalogue's chains, each found by URL.
 * thirdVideoRequest turns the client's remaining Step into a pass index, checks that Data carries
 * the previous page's token, and names the next page. parseVideoUrl checks the last page's token,
 * then returns the final URL or the chain's configured error.
 */
#include "devserver/ResolutionChains.h"

#include "devserver/Reply.h"

namespace devserver {

namespace {

// Pages a chain walks: its Step, but never fewer than one.
std::int64_t passCount(const kit::Value& chain)
{
    return std::max<std::int64_t>(1, chain["Step"].integerValue());
}

// The chain's flag chooses whether the steps are sent as text ("3") or as a number (3).
kit::Value stepValue(const kit::Value& chain, std::int64_t steps)
{
    return chain["StepAsText"].boolValue() ? kit::Value(std::to_string(steps))
                                           : kit::Value(static_cast<long long>(steps));
}

} // namespace

ResolutionChains::ResolutionChains(std::shared_ptr<const Catalogue> catalogue)
    : m_catalogue(std::move(catalogue))
{
}

const kit::Value* ResolutionChains::chainFor(std::string_view url) const
{
    // The first chain in catalogue order whose non-empty Match occurs in the URL wins. A chain
    // with an empty Match is never chosen.
    if (auto* chains = m_catalogue->resolution()["Chains"].asArray())
        for (const auto& chain : *chains) {
            auto match = chain["Match"].stringValue();
            if (!match.empty() && url.find(match) != std::string_view::npos)
                return &chain;
        }
    return nullptr;
}

bool ResolutionChains::carriesPage(const ApiRequest& request, const kit::Value& pageEntry) const
{
    // A page without a Token never counts as carried, so any pass that needs it is refused.
    auto token = m_catalogue->resolution()["Pages"][pageEntry["Page"].stringValue()]["Token"].stringValue();
    return !token.empty() && request.param("Data").find(token) != std::string::npos;
}

kit::Value ResolutionChains::thirdVideoRequest(const ApiRequest& request) const
{
    const auto* chain = chainFor(request.param("Url"));
    if (!chain)
        return Reply::refused("无法识别的视频地址");
    const auto& pages = (*chain)["Pages"];
    auto passes = passCount(*chain);

    std::int64_t pass = 0;
    if (!request.param("Step").empty()) {
        // The pass is how far the client has come. With Step 3, a request sending Step 2 is pass
        // 1, and its Data must carry page 0's token. Pass 0 is reached only by sending no Step at
        // all.
        pass = (*chain)["Step"].integerValue() - kit::Value(request.param("Step")).integerValue();
        if (pass < 1 || pass >= passes)
            return Reply::refused("步数不对");
        if (!carriesPage(request, pages[static_cast<std::size_t>(pass - 1)]))
            return Reply::refused("页面内容不符");
    }
    // A chain listing fewer pages than the pass needs yields a null entry here.
    const auto& page = pages[static_cast<std::size_t>(pass)];
    if (page.isNull())
        return Reply::refused("解析链不完整");

    kit::Value data;
    data.set("Url", m_catalogue->addresses().base + "/outside/pages/" + page["Page"].stringValue());
    // Later passes report the steps left (3 - 1 = 2 above). The first pass reports the chain's
    // full Step, and a chain without Step reports none.
    if (pass > 0)
        data.set("Step", stepValue(*chain, passes - pass));
    else if (chain->contains("Step"))
        data.set("Step", stepValue(*chain, (*chain)["Step"].integerValue()));
    if (page.contains("Header"))
        data.set("Header", page["Header"]);
    return Reply::ok(std::move(data));
}

kit::Value ResolutionChains::parseVideoUrl(const ApiRequest& request) const
{
    const auto* chain = chainFor(request.param("Url"));
    if (!chain)
        return Reply::refused("无法识别的视频地址");
    // The client must carry the last page, index passCount - 1; with Step 3 that is page 2.
    if (!carriesPage(request, (*chain)["Pages"][static_cast<std::size_t>(passCount(*chain) - 1)]))
        return Reply::refused("页面内容不符");
    // The error is checked only after the token, so a client meets ParseError only once it has
    // really walked the chain.
    if (chain->contains("ParseError"))
        return Reply::refused((*chain)["ParseError"].stringValue());
    kit::Value data;
    data.set("Url", (*chain)["Final"]);
    return Reply::ok(std::move(data));
}

} // namespace devserver
