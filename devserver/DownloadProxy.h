#pragma once

#include "devserver/Addresses.h"
#include "devserver/MediaRoutes.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace httplib {
class Server;
}

namespace devserver {

// "/hack/flv/download": the download proxy that play-URLs beginning with "http" are wrapped into.
// The play-URL arrives unescaped in its odd query,
//   url=PLAY-URL?ref=brumlet&format=HIGH&f=android&v=2.2.0
// so the query is split by hand: everything between "url=" and the fixed tail is the play-URL,
// its own "?" and "&" included. Play-URLs on this server's own listeners (http or https) are
// served from the media routes, Range included; any other host gets 502, a malformed query 400.
class DownloadProxy {
public:
    static constexpr std::string_view Tail = "?ref=brumlet&format=HIGH&f=android&v=2.2.0";

    // The play-URL inside a raw query; nothing when the query lacks "url=" or the tail.
    static std::optional<std::string> playUrl(std::string_view rawQuery);

    static void install(httplib::Server& server, const Addresses& addresses, std::shared_ptr<const MediaRoutes> media);
};

} // namespace devserver
