// The app as a real process ended while an episode downloads at full pace: the transfer's disk
// queue and the HTTP worker both outlive what reaches them as the process ends, and the next launch
// resumes the partial file to the whole episode, marked finished.
#include "ChildProcess.h"
#include "OfflineHome.h"
#include "kit/base/FileStore.h"
#include "kit/base/PropertyList.h"
#include "tests/support/Awaiting.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <csignal>
#include <string>
#include <thread>

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kEpisodeBytes = 192 << 20;
constexpr std::size_t kChunkBytes = 64 * 1024;
// The episode repeats a block of a prime length: a piece misplaced by any number of pieces breaks it.
constexpr std::size_t kBlockBytes = 65521;

const std::string& block()
{
    static const std::string bytes = [] {
        std::string made(kBlockBytes + kChunkBytes, '\0');
        for (std::size_t i = 0; i < made.size(); ++i)
            made[i] = static_cast<char>(((i % kBlockBytes) * 131 + (i % kBlockBytes) / 251) & 0xFF);
        return made;
    }();
    return bytes;
}

// The episode's bytes from `offset` on, `length` of them (at most kChunkBytes).
std::string_view episodeBytes(std::size_t offset, std::size_t length)
{
    return std::string_view(block()).substr(offset % kBlockBytes, length);
}

// The episode with byte ranges, as fast as the app takes it: the body still flows when the test
// ends the app.
class EpisodeServer {
public:
    EpisodeServer()
    {
        m_server.Get("/episode.mp4", [](const httplib::Request& request, httplib::Response& response) {
            std::size_t from = 0;
            if (request.has_header("Range")) {
                auto range = request.get_header_value("Range"); // "bytes=N-"
                from = std::stoul(range.substr(6));
                response.status = 206;
                response.set_header("Content-Range",
                    "bytes " + std::to_string(from) + "-" + std::to_string(kEpisodeBytes - 1) + "/"
                        + std::to_string(kEpisodeBytes));
            }
            response.set_content_provider(kEpisodeBytes - from, "video/mp4",
                [from](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                    auto chunk = episodeBytes(from + offset, std::min(length, kChunkBytes));
                    return sink.write(chunk.data(), chunk.size());
                });
        });
        // cpp-httplib would cut the answer to the asked range once more itself. The server owns the
        // request object, so the cast removes no real constness.
        m_server.set_pre_routing_handler([](const httplib::Request& request, httplib::Response&) {
            const_cast<httplib::Request&>(request).ranges.clear();
            return httplib::Server::HandlerResponse::Unhandled;
        });
        m_server.new_task_queue = [] { return new httplib::ThreadPool(2); };
        m_port = m_server.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
        awaiting::pollUntil([this] { return m_server.is_running(); });
    }
    ~EpisodeServer()
    {
        m_server.stop();
        m_thread.join();
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(m_port) + "/episode.mp4"; }

private:
    httplib::Server m_server;
    int m_port { 0 };
    std::thread m_thread;
};

// The network counts as Wi-Fi, so the launch resumes the downloads.
class DownloadAtQuit : public OfflineHome {
protected:
    DownloadAtQuit()
        : OfflineHome("wifi")
    {
    }

    // The app, headless, its errors in a file of the home folder.
    Child launch() const { return Child({ NV_APP_EXECUTABLE, "--headless" }, {}, errorsFile()); }
    fs::path errorsFile() const { return home() / "errors.txt"; }
    std::string errors() const { return kit::FileStore::read(errorsFile()).bytes; }

    // The episode's record, queued, and none of its files.
    void startAfresh()
    {
        fs::remove_all(home() / "caches" / "DownLoad");
        kit::Value record { kit::Dictionary {} };
        record.set("Id", kit::Value(std::int64_t { 5001 }));
        record.set("movieId", "m1");
        record.set("Name", "片名");
        record.set("URLString", m_server.url());
        record.set("IsDownLoad", true);
        record.set("TotalNum", std::int64_t { 1 });
        ASSERT_TRUE(kit::FileStore::writeAtomically(records(),
            kit::PropertyList::writeXml(kit::Value(kit::Array { std::move(record) }))));
    }

    fs::path records() const { return home() / "caches" / "locationMovie.plist"; }
    fs::path finished() const { return home() / "caches" / "DownLoad" / "5001.mp4"; }
    fs::path partial() const { return home() / "caches" / "DownLoad" / "temp" / "5001.mp4.temp"; }

    std::string outcome() const
    {
        auto list = kit::PropertyList::read(kit::FileStore::read(records()).bytes);
        return list && list->count() == 1 ? (*list)[0]["IsFail"].stringValue() : std::string();
    }

    static bool holdsTheEpisode(const fs::path& path)
    {
        auto bytes = kit::FileStore::read(path).bytes;
        if (bytes.size() != kEpisodeBytes)
            return false;
        for (std::size_t at = 0; at < bytes.size(); at += kChunkBytes) {
            auto length = std::min(kChunkBytes, bytes.size() - at);
            if (std::string_view(bytes).substr(at, length) != episodeBytes(at, length))
                return false;
        }
        return true;
    }

    EpisodeServer m_server;
};

// SIGTERM and SIGINT end the app as closing its window, Ctrl+Q and a script's end do: through the
// application's termination, then the process's static objects. A download running then ends with
// the process, which exits 0 with no report of the sanitizers; the next launch goes on from the
// partial file to the whole episode and marks it finished.
TEST_F(DownloadAtQuit, TheAppEndsCleanlyMidDownloadAndTheNextLaunchFinishesTheEpisode)
{
    for (int signal : { SIGTERM, SIGINT }) {
        SCOPED_TRACE(strsignal(signal));
        startAfresh();
        {
            Child app = launch();
            ASSERT_TRUE(app.started());
            ASSERT_TRUE(
                awaiting::pollUntil([&] { return kit::FileStore::fileSize(partial()).value_or(0) > (2u << 20); }));
            EXPECT_EQ(app.end(signal), 0) << errors();
            EXPECT_EQ(errors().find("Sanitizer"), std::string::npos) << errors();
            EXPECT_EQ(errors().find("runtime error"), std::string::npos) << errors();
        }
        Child next = launch();
        ASSERT_TRUE(next.started());
        ASSERT_TRUE(awaiting::pollUntil([&] { return outcome() == "Success"; })) << outcome();
        EXPECT_EQ(next.end(SIGTERM), 0) << errors();
        EXPECT_TRUE(holdsTheEpisode(finished()));
        EXPECT_FALSE(fs::exists(partial()));
    }
}

} // namespace
