#pragma once

#include <httplib.h>

namespace devserver {

// An httplib server whose connections read through RequestLineStream, so that a request target
// with a second "?" (the download proxy's odd query) reaches the routes instead of a 400.
// Keep-alive follows the server's own settings.
class LenientServer : public httplib::Server {
private:
    bool process_and_close_socket(socket_t socket) override;
};

} // namespace devserver
