// Where the server's two hosts listen: the cloud host always on the port after the main one, so a
// relaunch on the same port finds every address the last run handed out where it was.
#include "DevServerFixture.h"

#include "kit/base/Settings.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <random>
#include <sys/socket.h>
#include <unistd.h>

namespace devserver::testing {
namespace {

// A loopback socket on a port, listening when asked; closed with the object.
class HeldPort {
public:
    HeldPort(int port, bool listening)
        : m_socket(::socket(AF_INET, SOCK_STREAM, 0))
    {
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        m_held = m_socket >= 0 && ::bind(m_socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0
            && (!listening || ::listen(m_socket, 1) == 0);
    }
    ~HeldPort()
    {
        if (m_socket >= 0)
            ::close(m_socket);
    }
    HeldPort(const HeldPort&) = delete;
    HeldPort& operator=(const HeldPort&) = delete;

    bool held() const { return m_held; }

private:
    int m_socket;
    bool m_held { false };
};

// A 5-digit port free together with the one after it, below the range the system hands out to
// outgoing connections.
int freeFiveDigitPair()
{
    std::mt19937 random(std::random_device {}());
    std::uniform_int_distribution<int> ports(20000, 32000);
    for (int attempt = 0; attempt < 200; ++attempt) {
        const int port = ports(random);
        if (HeldPort(port, false).held() && HeldPort(port + 1, false).held())
            return port;
    }
    ADD_FAILURE() << "no free pair of 5-digit ports";
    return 0;
}

class DevServerPorts : public DevServerFixture {
protected:
    std::shared_ptr<DevServer> serverOn(int port) const
    {
        auto options = ServerOptions::defaults();
        options.port = port;
        options.mediaFolder = m_media;
        options.quiet = true;
        return DevServer::create(options);
    }
};

TEST_F(DevServerPorts, TheCloudHostIsOnThePortAfterTheMainOneWhateverItsDigits)
{
    EXPECT_EQ(m_server->cloudPort(), m_server->port() + 1) << "a free port the server chose";
    EXPECT_EQ(m_server->addresses().cloud.size(), 21u);

    const int port = freeFiveDigitPair();
    ASSERT_NE(port, 0);
    auto server = serverOn(port);
    std::string error;
    ASSERT_TRUE(server->start(&error)) << error;
    EXPECT_EQ(server->cloudPort(), port + 1);
    EXPECT_EQ(server->addresses().cloud, "http://127.0.0.1:" + std::to_string(port + 1));
    auto answer = httplib::Client("127.0.0.1", port + 1).Get("/media/clip-a.mp4");
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->body, mediaBytes("clip-a.mp4"));
    EXPECT_TRUE(kit::Settings::shared().set("cloudVideoPrefix", server->addresses().cloud)) << "the app takes it";
    server->stop();
}

TEST_F(DevServerPorts, ATakenCloudPortIsReportedByItsNumber)
{
    const int port = freeFiveDigitPair();
    ASSERT_NE(port, 0);
    HeldPort taken(port + 1, true);
    ASSERT_TRUE(taken.held());
    std::string error;
    EXPECT_FALSE(serverOn(port)->start(&error));
    EXPECT_EQ(error, "cannot listen on the cloud port " + std::to_string(port + 1));
    EXPECT_FALSE(serverOn(65535)->start(&error)) << "no port after the last one";
}

} // namespace
} // namespace devserver::testing
