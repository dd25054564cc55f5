#pragma once

#include "kit/base/Settings.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <random>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

namespace nv::testing {

// A loopback port this process holds without listening on it: a connection to it is refused at
// once, and nothing else on the machine can take the port while the case runs. A case of pages
// without a server of its own points every address of the app here, so that no server that
// happens to run on the default port (a demo's, another program's) answers its requests.
class RefusedAddress {
public:
    // A 4-digit port, as the cloud prefix needs.
    RefusedAddress()
    {
        m_socket = ::socket(AF_INET, SOCK_STREAM, 0);
        std::mt19937 random(std::random_device {}());
        std::uniform_int_distribution<int> ports(2000, 9999);
        for (int attempt = 0; m_socket >= 0 && attempt < 200 && m_port == 0; ++attempt) {
            sockaddr_in address {};
            address.sin_family = AF_INET;
            address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            const int port = ports(random);
            address.sin_port = htons(static_cast<std::uint16_t>(port));
            if (::bind(m_socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0)
                m_port = port;
        }
        if (m_port == 0)
            ADD_FAILURE() << "no free loopback port to hold";
    }
    ~RefusedAddress()
    {
        if (m_socket >= 0)
            ::close(m_socket);
    }
    RefusedAddress(const RefusedAddress&) = delete;
    RefusedAddress& operator=(const RefusedAddress&) = delete;

    std::string base() const { return "http://127.0.0.1:" + std::to_string(m_port); }

    // Every address of the app's settings here. They are stored in the case's home, so a reset of
    // the process state within the case keeps them.
    void pointTheAppHere() const
    {
        auto& settings = kit::Settings::shared();
        const std::pair<const char*, std::string> addresses[] = {
            { "apiBaseUrl", base() },
            { "webBaseUrl", base() + "/NurriVideo" },
            { "cloudVideoPrefix", base() },
            { "downloadProxyBaseUrl", base() },
            { "shareLinkUrl", base() + "/NurriVideo/app.jsp" },
        };
        for (const auto& [key, address] : addresses)
            EXPECT_TRUE(settings.set(key, address)) << key;
    }

private:
    int m_socket { -1 };
    int m_port { 0 };
};

} // namespace nv::testing
