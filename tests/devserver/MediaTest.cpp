/*
 * Checks what the server serves from the fixture's media folder. It covers byte ranges on three
 * routes and on the cloud host, and the replies for broken or missing media. It also covers how
 * the download proxy reads its query, a live playlist whose window moves with the server clock,
 * and stored playlists rewritten with absolute segment URLs.
 */
#include "DevServerFixture.h"

#include "devserver/DownloadProxy.h"

namespace devserver::testing {
namespace {

class DevServerMedia : public DevServerFixture { };

TEST_F(DevServerMedia, RangeRequests)
{
    auto whole = mediaBytes("clip-a.mp4");
    struct Case {
        const char* range;
        int status;
        std::string body;
        const char* contentRange;
    };
    // For the 1000-byte clip: "bytes=-5" is the last five bytes, an end past the file is cut to
    // 999, and a start past the end gets 416.
    const std::vector<Case> cases {
        { "", 200, whole, "" },
        { "bytes=0-9", 206, whole.substr(0, 10), "bytes 0-9/1000" },
        { "bytes=500-", 206, whole.substr(500), "bytes 500-999/1000" },
        { "bytes=-5", 206, whole.substr(995), "bytes 995-999/1000" },
        { "bytes=990-2000", 206, whole.substr(990), "bytes 990-999/1000" },
        { "bytes=5000-", 416, "", "" },
    };
    // The proxy is pointed back at the server's own media URL, so it must give the same bytes and
    // ranges as a direct request.
    auto proxyPath = "/hack/flv/download?url=" + m_server->addresses().base + "/media/clip-a.mp4"
        + std::string(DownloadProxy::Tail);
    for (const auto& path :
        { std::string("/media/clip-a.mp4"), std::string("/NurriVideo/media/clip-a.mp4"), proxyPath }) {
        for (const auto& c : cases) {
            SCOPED_TRACE(path + " " + c.range);
            httplib::Headers headers;
            // An empty range sends no Range header and expects the whole file with 200.
            if (*c.range)
                headers.emplace("Range", c.range);
            auto result = client().Get(path.c_str(), headers);
            ASSERT_TRUE(result);
            EXPECT_EQ(result->status, c.status);
            // Only the status of a 416 reply is checked.
            if (c.status >= 300)
                continue;
            EXPECT_EQ(result->body, c.body);
            EXPECT_EQ(result->get_header_value("Content-Range"), c.contentRange);
        }
    }
    // Range ends are inclusive, so bytes=1-2 is two bytes, substr(1, 2).
    auto cloud = cloudClient().Get("/media/clip-a.mp4", httplib::Headers { { "Range", "bytes=1-2" } });
    ASSERT_TRUE(cloud);
    EXPECT_EQ(cloud->body, whole.substr(1, 2));
    EXPECT_EQ(m_server->addresses().cloud.size(), 21u);
}

TEST_F(DevServerMedia, BrokenMediaFailsEachItsWay)
{
    struct Case {
        const char* path;
        int status;
        const char* contentType;
    };
    // Missing files, a live channel with no playlist and a path with .. all answer 404; the two
    // broken files answer 200 with their own content types.
    for (const auto& c :
        { Case { "/media/missing.mp4", 404, "" }, Case { "/media/page.html.mp4", 200, "text/html; charset=utf-8" },
            Case { "/media/broken.mp4", 200, "video/mp4" }, Case { "/media/live/missing/index.m3u8", 404, "" },
            Case { "/media/../data/home.json", 404, "" } }) {
        SCOPED_TRACE(c.path);
        auto result = client().Get(c.path);
        ASSERT_TRUE(result);
        EXPECT_EQ(result->status, c.status);
        if (*c.contentType) {
            EXPECT_EQ(result->get_header_value("Content-Type"), c.contentType);
        }
    }
}

TEST_F(DevServerMedia, ProxyTakesThePlayUrlOutOfItsOddQuery)
{
    auto tail = std::string(DownloadProxy::Tail);
    // playUrl keeps everything between url= and Tail, query included; without the tail or the url=
    // key it gives nothing.
    EXPECT_EQ(DownloadProxy::playUrl("url=http://h/a.mp4" + tail), "http://h/a.mp4");
    EXPECT_EQ(DownloadProxy::playUrl("url=http://h/a.mp4?q=1&t=0" + tail), "http://h/a.mp4?q=1&t=0");
    EXPECT_EQ(DownloadProxy::playUrl("url=http://h/a.mp4"), std::nullopt);
    EXPECT_EQ(DownloadProxy::playUrl("u=http://h/a.mp4" + tail), std::nullopt);

    // An https URL on the server's own host is still served; a foreign host gets 502.
    auto viaHttps = client().Get(
        ("/hack/flv/download?url=https://" + m_server->addresses().host + "/media/clip-a.mp4?quality=hd&t=0" + tail)
            .c_str());
    ASSERT_TRUE(viaHttps);
    EXPECT_EQ(viaHttps->body, mediaBytes("clip-a.mp4"));
    auto foreign = client().Get(("/hack/flv/download?url=http://example.org/a.mp4" + tail).c_str());
    ASSERT_TRUE(foreign);
    EXPECT_EQ(foreign->status, 502);
    auto log = lastLogEntry();
    // The logged path is the route alone, without its query.
    EXPECT_EQ(log["Path"].stringValue(), "/hack/flv/download");
}

TEST_F(DevServerMedia, LiveWindowSlides)
{
    auto playlist = [&] {
        auto result = client().Get("/media/live/101/index.m3u8");
        return result ? result->body : std::string();
    };
    auto uri = [&](long long sequence) {
        return m_server->addresses().base + "/media/live/101/" + std::to_string(sequence) + ".ts";
    };

    // The sequence moves by one for each 2 seconds of clock, so 1000 seconds lands on 500.
    m_server->clock().setManual(1000.0); // sequence 500: the window is 498, 499, 500
    auto first = playlist();
    EXPECT_NE(first.find("#EXT-X-MEDIA-SEQUENCE:498\n"), std::string::npos) << first;
    EXPECT_NE(first.find(uri(500)), std::string::npos);
    EXPECT_EQ(first.find(uri(501)), std::string::npos);
    // 500 % 5 == 0, so the stored segments start over there and the playlist marks the break.
    EXPECT_NE(first.find("#EXT-X-DISCONTINUITY\n"
                         "#EXTINF:2.000,\n"
                  + uri(500)),
        std::string::npos)
        << "500 restarts the loop of 5";

    // Two seconds later the window is 499 to 501, with 498 gone.
    m_server->clock().advance(2.0);
    auto next = playlist();
    EXPECT_NE(next.find("#EXT-X-MEDIA-SEQUENCE:499\n"), std::string::npos) << next;
    EXPECT_NE(next.find(uri(501)), std::string::npos);
    EXPECT_EQ(next.find(uri(498)), std::string::npos);

    auto segment = client().Get("/media/live/101/501.ts");
    ASSERT_TRUE(segment);
    // 501 % 5 = 1, so sequence 501 serves seg-001.ts.
    EXPECT_EQ(segment->body, mediaBytes("live/seg-001.ts"));
}

TEST_F(DevServerMedia, StoredPlaylistsGetAbsoluteSegments)
{
    auto result = cloudClient().Get("/media/hls/index.m3u8");
    ASSERT_TRUE(result);
    // The stored playlist's relative seg-000.ts line is served as a full cloud URL.
    EXPECT_NE(result->body.find("\n" + m_server->addresses().cloud + "/media/hls/seg-000.ts\n"), std::string::npos)
        << result->body;
}

} // namespace
} // namespace devserver::testing
