#include "kit/base/DispatchQueue.h"
#include "kit/base/FileStore.h"
#include "kit/base/RunLoop.h"
#include "kit/services/ImageLoader.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "tests/kit/net/TestServer.h"
#include "tests/support/HeldDecodes.h"
#include "tests/support/TempHome.h"

#include <cstdlib>
#include <deque>
#include <thread>

using namespace kit;

namespace {

std::string testPicture(const char* name)
{
    const char* source = std::getenv("NV_SOURCE_DIR");
    auto read = FileStore::read(std::filesystem::path(source ? source : ".") / name);
    return read.bytes;
}

HttpResult answer(long status, std::string body, HttpHeaders headers = {})
{
    HttpResult result;
    result.response.status = status;
    result.response.body = std::move(body);
    result.response.headers = std::move(headers);
    return result;
}

bool settles(const std::function<bool()>& condition)
{
    return RunLoop::main().runUntil(condition, 10);
}

} // namespace

class ImageLoaderTest : public kit::testing::TempHome {
protected:
    void SetUp() override
    {
        TempHome::SetUp();
        RunLoop::main().bindToCurrentThread();
        loader().reset();
        red = testPicture("tests/kit/ui/data/red-6x4.jpg");
        logo = testPicture("resources/images/tou@2x.png");
        ASSERT_FALSE(red.empty());
        ASSERT_FALSE(logo.empty());
    }

    void TearDown() override
    {
        loader().reset();
        DispatchQueue::global().waitIdle();
        RunLoop::main().reset();
        TempHome::TearDown();
    }

    static ImageLoader& loader() { return ImageLoader::shared(); }

    // Requests wait here until the test answers them, in any order.
    void holdRequests()
    {
        loader().setFetch([this](HttpRequest request, std::function<void(const HttpResult&)> completion) {
            held.push_back({ std::move(request), std::move(completion) });
        });
    }

    struct Held {
        HttpRequest request;
        std::function<void(const HttpResult&)> completion;
    };
    std::deque<Held> held;
    std::string red;
    std::string logo;
    const Image placeholder = Image::solidColor(Color::grayColor(), { 2, 2 });
};

TEST_F(ImageLoaderTest, ANewerLoadIntoAViewNeverShowsTheOlderPicture)
{
    holdRequests();
    auto view = ImageView::make();
    std::vector<std::string> finished;
    loader().load(view, "http://127.0.0.1:9/slow.jpg", placeholder, {}, [&](const Image&, bool) { finished.push_back("slow"); });
    ASSERT_TRUE(settles([&] { return held.size() == 1; }));
    EXPECT_EQ(view->image(), placeholder);
    loader().load(view, "http://127.0.0.1:9/fast.png", placeholder, {}, [&](const Image&, bool) { finished.push_back("fast"); });
    ASSERT_TRUE(settles([&] { return held.size() == 2; }));

    held[1].completion(answer(200, logo));
    ASSERT_TRUE(settles([&] { return view->image().pixelWidth() == 140; }));
    held[0].completion(answer(200, red));
    ASSERT_TRUE(settles([&] { return loader().cache().memoryEntry("http://127.0.0.1:9/slow.jpg").has_value(); }));
    EXPECT_EQ(view->image().pixelWidth(), 140) << "the late picture of the first load is cached, not shown";
    EXPECT_EQ(finished, std::vector<std::string> { "fast" });

    loader().load(view, "http://127.0.0.1:9/slow.jpg", placeholder);
    EXPECT_EQ(view->image().pixelWidth(), 6) << "now from memory, at once";
}

// Bytes in hand (a record's poster) decode off the main thread: with both decode slots taken, as
// by two large pictures decoding elsewhere, the main loop still turns and the view shows the
// placeholder; once a slot is free the newest bytes' picture lands, never an older one's.
TEST_F(ImageLoaderTest, BytesDecodeOffTheMainThreadAndOnlyTheNewestLands)
{
    const Data redBytes(red.begin(), red.end());
    const Data logoBytes(logo.begin(), logo.end());
    auto view = ImageView::make();
    std::vector<std::string> finished;
    {
        kit::testing::HeldDecodes held;
        loader().loadData(view, redBytes, placeholder, [&](const Image&, bool) { finished.push_back("red"); });
        loader().loadData(view, logoBytes, placeholder, [&](const Image&, bool) { finished.push_back("logo"); });
        RunLoop::main().runPending();
        EXPECT_EQ(view->image(), placeholder);
        EXPECT_TRUE(finished.empty());
    }
    ASSERT_TRUE(settles([&] { return !finished.empty(); }));
    EXPECT_EQ(view->image().pixelWidth(), 140);
    DispatchQueue::global().waitIdle();
    RunLoop::main().runPending();
    EXPECT_EQ(view->image().pixelWidth(), 140) << "the earlier bytes' picture never lands";
    EXPECT_EQ(finished, std::vector<std::string> { "logo" });

    loader().loadData(view, redBytes, placeholder);
    EXPECT_EQ(view->image().pixelWidth(), 6) << "decoded once, then from memory at once";

    std::optional<bool> succeeded;
    loader().loadData(view, {}, placeholder, [&](const Image&, bool ok) { succeeded = ok; });
    EXPECT_EQ(view->image(), placeholder);
    EXPECT_EQ(succeeded, false);
    succeeded.reset();
    loader().loadData(view, Data { 1, 2, 3 }, placeholder, [&](const Image&, bool ok) { succeeded = ok; });
    ASSERT_TRUE(settles([&] { return succeeded.has_value() && !*succeeded; }));
    EXPECT_EQ(view->image(), placeholder);
}

TEST_F(ImageLoaderTest, AFailureKeepsThePlaceholder)
{
    holdRequests();
    struct Case {
        std::string url;
        std::optional<HttpResult> result;
    };
    const Case cases[] = {
        { "ftp://127.0.0.1/picture.jpg", std::nullopt },
        { "not a url", std::nullopt },
        { "http://127.0.0.1:9/missing.jpg", answer(404, "") },
        { "http://127.0.0.1:9/text.jpg", answer(200, "<html>not a picture</html>") },
        // 31 kB declaring 16,000 × 16,000 pixels: a gigabyte once decoded.
        { "http://127.0.0.1:9/bomb.png", answer(200, testPicture("tests/kit/ui/data/bomb-16000.png")) },
    };
    for (const auto& c : cases) {
        auto button = Button::make();
        std::optional<bool> succeeded;
        loader().load(button, c.url, ControlState::Normal, placeholder, {}, [&](const Image&, bool ok) { succeeded = ok; });
        if (c.result) {
            ASSERT_TRUE(settles([&] { return !held.empty(); }));
            held.front().completion(*c.result);
            held.pop_front();
        }
        ASSERT_TRUE(settles([&] { return succeeded.has_value(); })) << c.url;
        EXPECT_FALSE(*succeeded) << c.url;
        EXPECT_EQ(button->image(), placeholder) << c.url;
    }
    EXPECT_TRUE(held.empty()) << "only web addresses are asked for";
}

TEST_F(ImageLoaderTest, PicturesAreCachedOnDiskAndRevalidatedWithTheServersHeaders)
{
    test::TestServer server;
    std::vector<std::string> conditions;
    server.routes().Get("/pic.jpg", [&](const httplib::Request& request, httplib::Response& response) {
        auto condition = request.get_header_value("If-None-Match");
        conditions.push_back(condition);
        response.set_header("ETag", "\"v1\"");
        if (condition == "\"v1\"") {
            response.status = 304;
            return;
        }
        response.set_content(red, "image/jpeg");
    });
    server.start();
    std::string url = server.url("/pic.jpg");

    auto view = ImageView::make();
    bool done = false;
    loader().load(view, url, placeholder, {}, [&](const Image&, bool ok) { done = ok; });
    ASSERT_TRUE(settles([&] { return done; }));
    EXPECT_EQ(view->image().pixelWidth(), 6);
    EXPECT_TRUE(std::filesystem::exists(ImageCache::folder() / ImageCache::fileName(url)));

    loader().cache().clearMemory();
    done = false;
    auto again = ImageView::make();
    loader().load(again, url, placeholder, {}, [&](const Image&, bool ok) { done = ok; });
    ASSERT_TRUE(settles([&] { return done; }));
    EXPECT_EQ(again->image().pixelWidth(), 6);
    EXPECT_EQ(conditions.size(), 1u) << "the disk answered without the network";

    done = false;
    loader().load(again, url, placeholder, { .refreshCached = true }, [&](const Image&, bool ok) { done = ok; });
    EXPECT_EQ(again->image().pixelWidth(), 6) << "the cached picture shows while the server is asked";
    ASSERT_TRUE(settles([&] { return done; }));
    EXPECT_EQ(conditions, (std::vector<std::string> { "", "\"v1\"" }));
    EXPECT_EQ(again->image().pixelWidth(), 6);
}

#ifndef NDEBUG
// The loader and its memory cache are the main thread's: a call from elsewhere stops the debug build.
TEST_F(ImageLoaderTest, TheLoaderOffTheMainThreadStopsTheDebugBuild)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto offMain = [](const std::function<void()>& call) { std::thread(call).join(); };
    EXPECT_DEATH(offMain([] { ImageLoader::shared(); }), "ImageLoader::shared.* was called off the main thread");
    ImageCache cache;
    EXPECT_DEATH(offMain([&] { cache.memoryEntry("http://127.0.0.1:9/a.png"); }), "ImageCache::memoryEntry.* was called off the main thread");
}
#endif
