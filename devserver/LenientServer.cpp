/*
 * Replaces httplib's per-connection loop with one that reads through RequestLineStream. It serves
 * keep-alive requests until the request count, the idle timeout, an error or a closing request
 * ends the connection.
 */
#include "devserver/LenientServer.h"

#include "devserver/RequestLineStream.h"

#include <sys/socket.h>
#include <unistd.h>

namespace devserver {

bool LenientServer::process_and_close_socket(socket_t socket)
{
    using namespace std::chrono;
    auto toMilliseconds = [](time_t seconds, time_t microseconds) {
        return milliseconds(seconds * 1000 + microseconds / 1000);
    };
    RequestLineStream stream(socket, toMilliseconds(read_timeout_sec_, read_timeout_usec_),
        toMilliseconds(write_timeout_sec_, write_timeout_usec_));
    // The listening socket becomes invalid when the server stops, so idle waits and this loop end
    // then.
    auto running = [this] { return svr_sock_ != INVALID_SOCKET; };
    bool ok = false;
    for (auto remaining = keep_alive_max_count_; remaining > 0 && running(); --remaining) {
        if (!stream.waitForRequest(seconds(keep_alive_timeout_sec_), running))
            break;
        stream.beginRequest();
        bool closed = false;
        // remaining == 1 tells httplib that this is the connection's last request, so it closes
        // the connection afterwards.
        ok = process_request(stream, remaining == 1, closed, nullptr);
        if (!ok || closed)
            break;
    }
    ::shutdown(socket, SHUT_RDWR);
    ::close(socket);
    return ok;
}

} // namespace devserver
