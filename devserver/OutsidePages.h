#pragma once

#include "devserver/Catalogue.h"

#include <memory>

namespace httplib {
class Server;
}

namespace devserver {

// The pages of "outside sites" that URL resolution fetches, as the catalogue describes them:
//   /outside/pages/NAME   a resolution page: UTF-8 by default, GBK bytes when its Charset says so,
//                         its own content type when given, 403 unless the headers it requires
//                         arrive with their exact values; 404 for a page the catalogue lacks
//   /outside/...          any other path: a plain page standing for an outside video page
class OutsidePages {
public:
    static void install(httplib::Server& server, std::shared_ptr<const Catalogue> catalogue);
};

} // namespace devserver
