/*
 * A socket stream for httplib that rewrites the request line as it passes. Bytes from recv land in
 * m_received. read() moves them to m_ready, feeding request-line bytes one at a time through
 * passOn and the rest in bulk. passOn escapes every extra "?" and, at the line's end, appends the
 * raw-target header. beginRequest must be called before each request so that the next line is
 * inspected again.
 */
#include "devserver/RequestLineStream.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cstring>

namespace devserver {

namespace {

bool waitFor(int socket, short events, std::chrono::milliseconds timeout)
{
    pollfd entry { socket, events, 0 };
    int ready = ::poll(&entry, 1, static_cast<int>(timeout.count()));
    // A hang-up or error also counts as ready, so the following recv sees the close instead of
    // waiting out the timeout.
    return ready > 0 && (entry.revents & (events | POLLHUP | POLLERR));
}

void addressOf(int socket, bool peer, std::string& ip, int& port)
{
    sockaddr_storage address {};
    socklen_t length = sizeof(address);
    int result = peer ? ::getpeername(socket, reinterpret_cast<sockaddr*>(&address), &length)
                      : ::getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length);
    // Only IPv4 is reported. For any other family, or a failing call, ip and port keep the values
    // the caller passed in.
    if (result != 0 || address.ss_family != AF_INET)
        return;
    sockaddr_in v4 {};
    std::memcpy(&v4, &address, sizeof(v4));
    char text[INET_ADDRSTRLEN] = {};
    ::inet_ntop(AF_INET, &v4.sin_addr, text, sizeof(text));
    ip = text;
    port = ntohs(v4.sin_port);
}

} // namespace

std::string RequestLineStream::rawTarget(const httplib::Request& request)
{
    // Without the header, the line held at most one "?", so httplib's own target is already the
    // client's.
    return request.has_header(RawTargetHeader) ? request.get_header_value(RawTargetHeader) : request.target;
}

void RequestLineStream::beginRequest()
{
    m_inRequestLine = true;
    m_requestLine.clear();
    m_questionMarks = 0;
}

bool RequestLineStream::waitForRequest(std::chrono::milliseconds timeout, const std::function<bool()>& keepWaiting)
{
    using namespace std::chrono;
    constexpr milliseconds slice(50);
    // Polls in 50 ms slices so that keepWaiting is rechecked at least that often. Bytes already
    // buffered count as a request at once. A 120 ms timeout waits 50, 50, then 20 ms.
    for (milliseconds waited(0); waited < timeout && keepWaiting(); waited += slice) {
        if (!m_ready.empty() || m_receivedAt < m_received.size()
            || waitFor(m_socket, POLLIN, std::min(slice, timeout - waited)))
            return true;
    }
    return false;
}

bool RequestLineStream::is_readable() const
{
    // Buffered bytes make the stream readable without touching the socket.
    return !m_ready.empty() || m_receivedAt < m_received.size() || waitFor(m_socket, POLLIN, m_readTimeout);
}

bool RequestLineStream::is_writable() const
{
    return waitFor(m_socket, POLLOUT, m_writeTimeout);
}

bool RequestLineStream::fill()
{
    // Each fill replaces the buffer, so it is only called once m_received is used up. A timeout, a
    // closed peer or a recv error ends reading.
    if (!waitFor(m_socket, POLLIN, m_readTimeout))
        return false;
    char buffer[4096];
    auto got = ::recv(m_socket, buffer, sizeof(buffer), 0);
    if (got <= 0)
        return false;
    m_received.assign(buffer, static_cast<std::size_t>(got));
    m_receivedAt = 0;
    return true;
}

void RequestLineStream::passOn(char byte)
{
    if (!m_inRequestLine) {
        m_ready += byte;
        return;
    }
    m_requestLine += byte;
    // The first "?" passes as is. "GET /p?u=a?b HTTP/1.1" goes on as "GET /p?u=a%3Fb HTTP/1.1",
    // while m_requestLine keeps the original.
    if (byte == '?' && ++m_questionMarks > 1) {
        m_ready += "%3F";
        return;
    }
    m_ready += byte;
    if (byte != '\n')
        return;
    // The header follows the line's "\n", so it becomes the first header. Its value is the raw
    // text between the line's first and last spaces.
    m_inRequestLine = false;
    if (m_questionMarks > 1) {
        auto first = m_requestLine.find(' ');
        auto last = m_requestLine.rfind(' ');
        if (first != std::string::npos && last > first)
            m_ready += std::string(RawTargetHeader) + ": " + m_requestLine.substr(first + 1, last - first - 1) + "\r\n";
    }
}

ssize_t RequestLineStream::read(char* ptr, size_t size)
{
    // Returns -1 only when nothing is buffered and the socket yields no more bytes.
    while (m_ready.empty()) {
        if (m_receivedAt == m_received.size() && !fill())
            return -1;
        // Only the request line needs looking at byte by byte; the rest goes on in one piece.
        if (m_inRequestLine) {
            passOn(m_received[m_receivedAt++]);
        } else {
            m_ready.append(m_received, m_receivedAt);
            m_receivedAt = m_received.size();
        }
    }
    // At most `size` bytes go out; the rest stays in m_ready for the next call.
    auto count = std::min(size, m_ready.size());
    std::memcpy(ptr, m_ready.data(), count);
    m_ready.erase(0, count);
    return static_cast<ssize_t>(count);
}

ssize_t RequestLineStream::write(const char* ptr, size_t size)
{
    if (!is_writable())
        return -1;
    // MSG_NOSIGNAL makes a send to a closed peer fail with -1 instead of raising SIGPIPE.
    return ::send(m_socket, ptr, size, MSG_NOSIGNAL);
}

void RequestLineStream::get_remote_ip_and_port(std::string& ip, int& port) const
{
    addressOf(m_socket, true, ip, port);
}

void RequestLineStream::get_local_ip_and_port(std::string& ip, int& port) const
{
    addressOf(m_socket, false, ip, port);
}

} // namespace devserver
