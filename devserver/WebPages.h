#pragma once

#include "devserver/Catalogue.h"

#include <filesystem>
#include <memory>

namespace httplib {
class Server;
}

namespace devserver {

// The web server under the web base path "/NurriVideo":
//   /NurriVideo/NAME.jsp        the page web/NAME.html of the data folder (about us, questions,
//                               disclaimer, share, comment), {PACKAGE} filled from ?package=
//   /NurriVideo/pictures/NAME   a picture of the media folder; "broken.png" is not a picture
class WebPages {
public:
    static void install(httplib::Server& server, std::shared_ptr<const Catalogue> catalogue,
        const std::filesystem::path& mediaFolder);
};

} // namespace devserver
