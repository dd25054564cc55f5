/*
 * Checks which addresses MediaSource::fromUrl and fromSegments accept against a root folder, and
 * what an accepted source reports. Each test gets a fresh temporary base holding a root with one
 * real file, a file outside the root, and a link from inside the root to that outside file.
 * Refused cases include paths that leave the root only once dots or links are resolved.
 */
#include "kit/media/MediaSource.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

using kit::MediaSource;
namespace fs = std::filesystem;

namespace {

class MediaSourceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp fills in the trailing XXXXXX in place, so the pattern must be a writable string
        // passed through data(); a null result stops the test in SetUp.
        std::string pattern = (fs::temp_directory_path() / "nv-source-XXXXXX").string();
        ASSERT_TRUE(::mkdtemp(pattern.data()));
        base = pattern;
        root = base / "caches";
        fs::create_directories(root / "DownLoad");
        std::ofstream(root / "DownLoad" / "a b.mp4") << "x";
        std::ofstream(base / "secret.mp4") << "x";
        // link.mp4 lies inside the root by name but points outside it, so accepting it would mean
        // links are not resolved before the root check.
        fs::create_symlink(base / "secret.mp4", root / "DownLoad" / "link.mp4");
    }
    void TearDown() override { fs::remove_all(base); }

    fs::path base;
    fs::path root;
};

TEST_F(MediaSourceTest, NetworkUrlsAreLimitedToStreamingProtocols)
{
    struct Case {
        const char* url;
        const char* opened; // nullptr: refused
    };
    // url() is compared exactly, so scheme case is kept (HTTPS) and mms is the one address here
    // rewritten, to mmsh.
    const Case cases[] = {
        { "http://example.test/a.mp4", "http://example.test/a.mp4" },
        { "HTTPS://example.test/a.m3u8", "HTTPS://example.test/a.m3u8" },
        { "rtmp://example.test/live/1", "rtmp://example.test/live/1" },
        { "rtmpe://example.test/live/1", "rtmpe://example.test/live/1" },
        { "rtmpts://example.test/live/1", "rtmpts://example.test/live/1" },
        { "rtsp://example.test/cam", "rtsp://example.test/cam" },
        { "mms://example.test/tv", "mmsh://example.test/tv" },
        { "mmst://example.test/tv", "mmst://example.test/tv" },
        { "ftp://example.test/a.mp4", nullptr },
        { "concat:/etc/passwd|/etc/hosts", nullptr },
        { "subfile,,start,0,end,0,,:/etc/passwd", nullptr },
        { "data:video/mp4;base64,AAAA", nullptr },
        { "a.mp4", nullptr },
        { "", nullptr },
        { "http://example.test/a\n.mp4", nullptr },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        auto source = MediaSource::fromUrl(c.url, root);
        ASSERT_EQ(source.has_value(), c.opened != nullptr);
        if (!source)
            continue;
        EXPECT_EQ(source->kind(), MediaSource::Kind::Network);
        EXPECT_EQ(source->url(), c.opened);
        // Even an accepted network source must not list file among its protocols.
        EXPECT_EQ(std::string(source->protocolWhitelist()).find("file"), std::string::npos);
    }
}

TEST_F(MediaSourceTest, LocalFilesMustLieInsideTheRoot)
{
    auto inside = (root / "DownLoad" / "a b.mp4").string();
    struct Case {
        std::string url;
        bool accepted;
    };
    const Case cases[] = {
        { inside, true },
        { "file://" + (root / "DownLoad" / "a%20b.mp4").string(), true },
        { "file://localhost" + (root / "DownLoad" / "a%20b.mp4").string(), true },
        { "file://otherhost" + inside, false },
        { "file://" + (root / "DownLoad" / "a%2").string(), false },
        { (root / "DownLoad" / ".." / ".." / "secret.mp4").string(), false },
        { (root / "DownLoad" / "link.mp4").string(), false },
        { (base / "secret.mp4").string(), false },
        { root.string(), false },
        { "file:///etc/passwd", false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        auto source = MediaSource::fromUrl(c.url, root);
        ASSERT_EQ(source.has_value(), c.accepted);
        if (!source)
            continue;
        EXPECT_EQ(source->kind(), MediaSource::Kind::LocalFile);
        // Every accepted spelling maps to the same canonical path behind a bare file: prefix.
        EXPECT_EQ(source->url(), "file:" + fs::canonical(inside).string());
        EXPECT_STREQ(source->protocolWhitelist(), "file,crypto");
    }
}

TEST_F(MediaSourceTest, SegmentListsTakePlainNamesInsideTheRoot)
{
    auto folder = root / "DownLoad";
    // A segment need not exist yet, as missing-yet.mp4 shows.
    EXPECT_TRUE(MediaSource::fromSegments(folder, { "a b.mp4", "missing-yet.mp4" }, root));
    for (const std::vector<std::string>& names : std::vector<std::vector<std::string>> { {}, { "" }, { ".." },
             { "../secret.mp4" }, { "sub/a.mp4" }, { "link.mp4" }, { "a\nb.mp4" } }) {
        SCOPED_TRACE(::testing::PrintToString(names));
        EXPECT_FALSE(MediaSource::fromSegments(folder, names, root));
    }
    // The folder itself must lie inside the root.
    EXPECT_FALSE(MediaSource::fromSegments(base, { "secret.mp4" }, root));
    auto source = MediaSource::fromSegments(folder, { "a b.mp4" }, root);
    ASSERT_TRUE(source);
    EXPECT_EQ(source->segments(), std::vector<fs::path> { fs::canonical(folder / "a b.mp4") });
}

} // namespace
