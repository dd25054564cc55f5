#pragma once

#include <httplib.h>

#include <chrono>
#include <functional>
#include <string>

namespace devserver {

// A connection's byte stream for httplib, with one repair: httplib refuses a request line whose
// target holds a second "?", and the download proxy's play-URLs arrive exactly so
// ("url=http://...mp4?ref=brumlet&..."). Every "?" after the first in a request line is passed on
// as "%3F", and the untouched target follows as the header "X-Raw-Target". Everything else passes
// through as read. (A second request already in the buffer when the first ends, which only
// pipelining clients send, is passed on unrepaired.)
class RequestLineStream : public httplib::Stream {
public:
    static constexpr const char* RawTargetHeader = "X-Raw-Target";
    // The request target as the client sent it.
    static std::string rawTarget(const httplib::Request& request);

    RequestLineStream(int socket, std::chrono::milliseconds readTimeout, std::chrono::milliseconds writeTimeout)
        : m_socket(socket)
        , m_readTimeout(readTimeout)
        , m_writeTimeout(writeTimeout)
    {
    }

    // The next bytes start a request line.
    void beginRequest();
    // Waits up to `timeout` for the next request, giving up early once `keepWaiting` says so.
    bool waitForRequest(std::chrono::milliseconds timeout, const std::function<bool()>& keepWaiting);

    bool is_readable() const override;
    bool is_writable() const override;
    ssize_t read(char* ptr, size_t size) override;
    ssize_t write(const char* ptr, size_t size) override;
    void get_remote_ip_and_port(std::string& ip, int& port) const override;
    void get_local_ip_and_port(std::string& ip, int& port) const override;
    int socket() const override { return m_socket; }

private:
    bool fill();
    void passOn(char byte);

    int m_socket { -1 };
    std::chrono::milliseconds m_readTimeout;
    std::chrono::milliseconds m_writeTimeout;
    std::string m_received; // read from the socket, not yet passed on
    std::size_t m_receivedAt { 0 };
    std::string m_ready; // passed on (repaired), not yet taken by httplib
    bool m_inRequestLine { true };
    std::string m_requestLine; // as it arrived
    int m_questionMarks { 0 };
};

} // namespace devserver
