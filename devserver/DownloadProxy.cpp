/*
 * Serves the download proxy route. It takes the raw request target, cuts the play-URL out of its
 * query by the fixed tail, and passes a play-URL on one of this server's own listeners to the
 * shared media routes under its media name. Every other case ends in 400, 502 or 404 before any
 * file is touched.
 */
#include "devserver/DownloadProxy.h"

#include "devserver/RequestLineStream.h"

#include <httplib.h>

namespace devserver {

namespace {

// The media name of a play-URL on one of our own listeners; nothing for anything else.
std::optional<std::string> ownMediaName(std::string_view url, const Addresses& addresses)
{
    for (std::string_view scheme : { "http://", "https://" }) {
        if (!url.starts_with(scheme))
            continue;
        auto rest = url.substr(scheme.size());
        auto slash = rest.find('/');
        auto host = rest.substr(0, slash);
        if (host != addresses.host && "http://" + std::string(host) != addresses.cloud)
            return std::nullopt;
        auto path = slash == std::string_view::npos ? std::string_view {} : rest.substr(slash);
        path = path.substr(0, path.find('?'));
        for (std::string_view prefix : { "/media/", "/NurriVideo/media/" })
            if (path.starts_with(prefix))
                return std::string(path.substr(prefix.size()));
        // A URL on our host outside both media prefixes gives an empty name, which the route
        // answers with 404.
        return std::string();
    }
    return std::nullopt;
}

} // namespace

std::optional<std::string> DownloadProxy::playUrl(std::string_view rawQuery)
{
    if (!rawQuery.starts_with("url=") || !rawQuery.ends_with(Tail) || rawQuery.size() < 4 + Tail.size())
        return std::nullopt;
    return std::string(rawQuery.substr(4, rawQuery.size() - 4 - Tail.size()));
}

void DownloadProxy::install(httplib::Server& server, const Addresses& addresses,
    std::shared_ptr<const MediaRoutes> media)
{
    server.Get("/hack/flv/download", [addresses, media](const httplib::Request& request, httplib::Response& response) {
        // The play-URL's own "?" made the connection repair the target; the header keeps it as sent.
        auto target = RequestLineStream::rawTarget(request);
        // The first "?" belongs to the route; the play-URL's own "?" and the tail's come after it.
        auto question = target.find('?');
        auto url = playUrl(
            question == std::string::npos ? std::string_view {} : std::string_view(target).substr(question + 1));
        if (!url) {
            response.status = 400;
            response.set_content("bad proxy query", "text/plain");
            return;
        }
        auto name = ownMediaName(*url, addresses);
        if (!name) {
            response.status = 502;
            response.set_content("the proxy reaches only this server", "text/plain");
            return;
        }
        if (name->empty()) {
            response.status = 404;
            return;
        }
        media->serve(*name, request, response);
    });
}

} // namespace devserver
