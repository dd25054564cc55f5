/*
 * Tests the shared ImageLoader and its ImageCache: pictures loaded from addresses or bytes into
 * image views and buttons, with placeholders, a memory and disk cache, shared requests and
 * decoding off the main thread. Most tests replace the network with holdRequests(). It queues each
 * request in held with its completion and a cancelled flag, so the test answers in any order.
 * Results come back through the main loop: settles() turns the loop until a condition holds, and
 * drain() waits until background work and everything it posted have run. Process state is reset on
 * both ends of each test.
 */
#include "kit/services/ImageLoader.h"
#include "kit/base/DispatchQueue.h"
#include "kit/base/FileStore.h"
#include "kit/base/RunLoop.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "tests/kit/net/TestServer.h"
#include "tests/support/HeldDecodes.h"
#include "tests/support/MainLoopWait.h"
#include "tests/support/ProcessState.h"
#include "tests/support/TempHome.h"

#include <cstdlib>
#include <deque>
#include <thread>

using namespace kit;

namespace {

std::string testPicture(const char* name)
{
    // Falls back to the current folder when the source-tree variable is unset; an unreadable file
    // gives empty bytes, which SetUp rejects.
    const char* source = std::getenv("NV_SOURCE_DIR");
    auto read = FileStore::read(std::filesystem::path(source ? source : ".") / name);
    return read.bytes;
}

// Builds a finished fetch result with only status, body and headers set.
HttpResult answer(long status, std::string body, HttpHeaders headers = {})
{
    HttpResult result;
    result.response.status = status;
    result.response.body = std::move(body);
    result.response.headers = std::move(headers);
    return result;
}

bool settles(const std::function<bool()>& condition, awaiting::Caller where = {})
{
    return awaiting::mainLoopUntil(condition, where);
}

} // namespace

class ImageLoaderTest : public kit::testing::TempHome {
protected:
    void SetUp() override
    {
        TempHome::SetUp();
        // Done again in TearDown, so no shared loader state carries into the next test.
        kit::testing::resetProcessState();
        RunLoop::main().bindToCurrentThread();
        red = testPicture("tests/kit/ui/data/red-6x4.jpg");
        logo = testPicture("resources/images/tou@2x.png");
        ASSERT_FALSE(red.empty());
        ASSERT_FALSE(logo.empty());
    }

    void TearDown() override
    {
        // Restores the default disk limit, which the eviction test lowers.
        ImageCache::setDiskLimit(ImageCache::kDiskLimit);
        kit::testing::resetProcessState();
        TempHome::TearDown();
    }

    static ImageLoader& loader() { return ImageLoader::shared(); }

    // Requests wait here until the test answers them, in any order.
    void holdRequests()
    {
        // The returned function is the request's cancel handle. It only sets the flag, so a test
        // can still call the completion afterwards to model an answer that arrives late.
        loader().setFetch([this](HttpRequest request, std::function<void(const HttpResult&)> completion) {
            auto cancelled = std::make_shared<bool>(false);
            held.push_back({ std::move(request), std::move(completion), cancelled });
            return [cancelled] { *cancelled = true; };
        });
    }

    struct Held {
        HttpRequest request;
        std::function<void(const HttpResult&)> completion;
        std::shared_ptr<bool> cancelled;
    };
    // Background work done and what it posted run: nothing more is on its way.
    static void drain()
    {
        // Repeats because main-loop work may queue more background work and background work may
        // post to the main loop; it stops once runPending reports nothing ran.
        do
            DispatchQueue::global().waitIdle();
        while (RunLoop::main().runPending());
    }

    static std::shared_ptr<ImageView> tile(double side)
    {
        auto view = ImageView::make({ 0, 0, side, side });
        // AspectFill makes the picture cover the whole square, which sets the decoded size checked
        // in the size test.
        view->setContentMode(ContentMode::AspectFill);
        return view;
    }

    std::deque<Held> held;
    std::string red;
    std::string logo;
    // A 2×2 grey image; comparing against it tells a failed or pending load from a shown picture.
    const Image placeholder = Image::solidColor(Color::grayColor(), { 2, 2 });
};

TEST_F(ImageLoaderTest, ANewerLoadIntoAViewNeverShowsTheOlderPicture)
{
    holdRequests();
    auto view = ImageView::make();
    std::vector<std::string> finished;
    loader().load(view, "http://127.0.0.1:9/slow.jpg", placeholder, {},
        [&](const Image&, bool) { finished.push_back("slow"); });
    // The first load shows the placeholder at once, while its request is held.
    ASSERT_TRUE(settles([&] { return held.size() == 1; }));
    EXPECT_EQ(view->image(), placeholder);
    loader().load(view, "http://127.0.0.1:9/fast.png", placeholder, {},
        [&](const Image&, bool) { finished.push_back("fast"); });
    ASSERT_TRUE(settles([&] { return held.size() == 2; }));

    // Answering the second request first: the logo, 140 pixels wide, lands, and the first request
    // was already cancelled when the view moved on.
    held[1].completion(answer(200, logo));
    ASSERT_TRUE(settles([&] { return view->image().pixelWidth() == 140; }));
    EXPECT_TRUE(*held[0].cancelled) << "no view waits for the first picture any more";
    // The first request's late answer must change nothing, and its completion never runs.
    held[0].completion(answer(200, red));
    drain();
    EXPECT_EQ(view->image().pixelWidth(), 140) << "a late answer of the first load is never shown";
    EXPECT_EQ(finished, std::vector<std::string> { "fast" });

    auto other = ImageView::make();
    loader().load(other, "http://127.0.0.1:9/fast.png", placeholder);
    // The logo is now in the memory cache, so another view gets it inside load() with no turn of
    // the loop.
    EXPECT_EQ(other->image().pixelWidth(), 140) << "now from memory, at once";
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
        // For this scope HeldDecodes keeps the decode slots taken, so neither byte load can decode
        // before it ends.
        kit::testing::HeldDecodes held;
        loader().loadData(view, redBytes, placeholder, [&](const Image&, bool) { finished.push_back("red"); });
        loader().loadData(view, logoBytes, placeholder, [&](const Image&, bool) { finished.push_back("logo"); });
        // The main loop still turns while decoding waits, and the view keeps the placeholder.
        RunLoop::main().runPending();
        EXPECT_EQ(view->image(), placeholder);
        EXPECT_TRUE(finished.empty());
    }
    ASSERT_TRUE(settles([&] { return !finished.empty(); }));
    EXPECT_EQ(view->image().pixelWidth(), 140);
    // Lets the red decode finish as well, to show that its result never replaces the newer logo.
    DispatchQueue::global().waitIdle();
    RunLoop::main().runPending();
    EXPECT_EQ(view->image().pixelWidth(), 140) << "the earlier bytes' picture never lands";
    EXPECT_EQ(finished, std::vector<std::string> { "logo" });

    auto other = ImageView::make();
    loader().loadData(other, logoBytes, placeholder);
    EXPECT_EQ(other->image().pixelWidth(), 140) << "decoded once, then from memory at once";

    std::optional<bool> succeeded;
    // Empty bytes fail at once, inside the call; three junk bytes fail only after a decode
    // attempt, so the test must wait for them.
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
    // Addresses that are not web addresses fail without a request. The others are answered with a
    // 404, a body that is no picture, and a picture too large to decode; each must fail and leave
    // the placeholder.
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
        loader().load(button, c.url, ControlState::Normal, placeholder, {},
            [&](const Image&, bool ok) { succeeded = ok; });
        // Only cases with an answer reach the fetch: the test waits for the held request, answers
        // it and pops it, so the next case starts with an empty queue.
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
    // The handler records each If-None-Match value and always tags the response "v1"; a request
    // carrying that tag gets 304 with no body.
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
    // The first load also wrote the picture to the disk cache, under a file name derived from the
    // address.
    EXPECT_TRUE(std::filesystem::exists(ImageCache::folder() / ImageCache::fileName(url)));

    // With memory cleared, the next load must come from disk: the server still counts one request.
    loader().cache().clearMemory();
    done = false;
    auto again = ImageView::make();
    loader().load(again, url, placeholder, {}, [&](const Image&, bool ok) { done = ok; });
    ASSERT_TRUE(settles([&] { return done; }));
    EXPECT_EQ(again->image().pixelWidth(), 6);
    EXPECT_EQ(conditions.size(), 1u) << "the disk answered without the network";

    done = false;
    // refreshCached shows the cached picture at once, then asks the server again. The second
    // request sends "v1", and the 304 keeps the same picture.
    loader().load(again, url, placeholder, { .refreshCached = true }, [&](const Image&, bool ok) { done = ok; });
    EXPECT_EQ(again->image().pixelWidth(), 6) << "the cached picture shows while the server is asked";
    ASSERT_TRUE(settles([&] { return done; }));
    EXPECT_EQ(conditions, (std::vector<std::string> { "", "\"v1\"" }));
    EXPECT_EQ(again->image().pixelWidth(), 6);
}

// Views asking for one address at once share its request; each gets the picture, or the failure.
TEST_F(ImageLoaderTest, ViewsAskingForOneAddressShareOneRequest)
{
    const struct {
        std::string url;
        HttpResult result;
        bool succeeds;
    } cases[] = { { "http://127.0.0.1:9/shown.jpg", answer(200, red), true },
        { "http://127.0.0.1:9/missing.jpg", answer(404, ""), false } };
    for (const auto& c : cases) {
        // A reset and a fresh fetch per case, so nothing held or cached by the previous case
        // carries over.
        loader().reset();
        holdRequests();
        held.clear();
        auto first = ImageView::make();
        auto second = ImageView::make();
        std::vector<bool> outcomes;
        auto record = [&](const Image&, bool ok) { outcomes.push_back(ok); };
        loader().load(first, c.url, placeholder, {}, record);
        loader().load(second, c.url, placeholder, {}, record);
        ASSERT_TRUE(settles([&] { return !held.empty(); }));
        // drain() lets any second request appear before counting, so a count of one proves the
        // requests were shared.
        drain();
        EXPECT_EQ(held.size(), 1u) << "one request for both views";

        held.front().completion(c.result);
        ASSERT_TRUE(settles([&] { return outcomes.size() == 2; }));
        // Both views get the same outcome; on failure each keeps the 2-pixel placeholder.
        EXPECT_EQ(outcomes, (std::vector<bool> { c.succeeds, c.succeeds }));
        for (auto& view : { first, second })
            EXPECT_EQ(view->image().pixelWidth(), c.succeeds ? 6 : placeholder.pixelWidth());
    }
}

// A request that no view waits for any more is cancelled: the only view loaded another address,
// or every view waiting for it was superseded or cancelled. A late answer lands nowhere.
TEST_F(ImageLoaderTest, ARequestNoViewWaitsForIsCancelled)
{
    holdRequests();
    auto view = ImageView::make();
    loader().load(view, "http://127.0.0.1:9/old.jpg", placeholder);
    ASSERT_TRUE(settles([&] { return held.size() == 1; }));
    loader().load(view, "http://127.0.0.1:9/new.png", placeholder);
    ASSERT_TRUE(settles([&] { return held.size() == 2; }));
    // Loading another address into the only waiting view cancels the old request.
    EXPECT_TRUE(*held[0].cancelled);
    EXPECT_FALSE(*held[1].cancelled);
    held[0].completion(answer(200, red));
    drain();
    EXPECT_EQ(view->image(), placeholder);

    auto other = ImageView::make();
    loader().load(other, "http://127.0.0.1:9/new.png", placeholder);
    // Cancelling one view keeps the request alive while another view still waits; cancelling the
    // last one cancels it.
    loader().cancel(*view);
    EXPECT_FALSE(*held[1].cancelled) << "another view still waits";
    loader().cancel(*other);
    EXPECT_TRUE(*held[1].cancelled);
    held[1].completion(answer(200, logo));
    drain();
    // The cancelled request's late answer reaches neither view.
    EXPECT_EQ(view->image(), placeholder);
    EXPECT_EQ(other->image(), placeholder);
}

// A stretching view gets the picture at the size it shows in pixels (140 × 54 covering 20 × 20
// pixels is 52 × 20), decoded once for all views of that size; a view placing it at its own size
// gets it whole. Bytes in hand are decoded to the view's size the same way.
TEST_F(ImageLoaderTest, PicturesAreDecodedOncePerSizeTheViewShows)
{
    holdRequests();
    auto small = tile(10);
    auto sameSize = tile(10);
    auto larger = tile(20);
    auto centred = tile(10);
    centred->setContentMode(ContentMode::Center);
    std::size_t finished = 0;
    for (auto& view : { small, sameSize, larger, centred })
        loader().load(view, "http://127.0.0.1:9/logo.png", placeholder, {}, [&](const Image&, bool) { ++finished; });
    ASSERT_TRUE(settles([&] { return !held.empty(); }));
    held.front().completion(answer(200, logo));
    ASSERT_TRUE(settles([&] { return finished == 4; }));
    // Four views, three display sizes, one network request.
    EXPECT_EQ(held.size(), 1u);

    // The logo is 140×54 pixels. A 10-point tile covers 20×20 pixels, and covering that sets the
    // height to 20 and the width to 140 × 20 / 54 ≈ 52.
    EXPECT_EQ(small->image().pixelWidth(), 52);
    EXPECT_EQ(small->image().pixelHeight(), 20);
    // Two views of one size share the same decoded image.
    EXPECT_EQ(small->image(), sameSize->image()) << "one decode for one size";
    // A 20-point tile covers 40×40 pixels: 40 high and 140 × 40 / 54 ≈ 104 wide.
    EXPECT_EQ(larger->image().pixelWidth(), 104);
    EXPECT_EQ(larger->image().pixelHeight(), 40);
    // Center mode shows the picture at its own size, so it gets the whole 140-pixel decode.
    EXPECT_EQ(centred->image().pixelWidth(), 140);
    // Memory entries are keyed by address and pixel size; the 10-point tiles' copy is stored under
    // 20×20.
    EXPECT_TRUE(loader().cache().memoryEntry("http://127.0.0.1:9/logo.png", { 20, 20 }).has_value());

    auto again = tile(10);
    loader().load(again, "http://127.0.0.1:9/logo.png", placeholder);
    EXPECT_EQ(again->image(), small->image()) << "the tile-sized copy, from memory at once";

    auto poster = tile(20);
    bool done = false;
    loader().loadData(poster, Data(logo.begin(), logo.end()), placeholder, [&](const Image&, bool) { done = true; });
    ASSERT_TRUE(settles([&] { return done; }));
    // Bytes in hand decode to the same 104 width as the 20-point tile loaded from the address.
    EXPECT_EQ(poster->image().pixelWidth(), 104);
}

// The disk cache stays under its limit: the files least recently read or written go first.
TEST_F(ImageLoaderTest, TheDiskCacheDropsTheLeastRecentlyUsedPastItsLimit)
{
    const std::string body(1000, 'x');
    auto path = [](const std::string& url) { return ImageCache::folder() / ImageCache::fileName(url); };
    const std::string urls[] = { "http://127.0.0.1:9/a.jpg", "http://127.0.0.1:9/b.jpg", "http://127.0.0.1:9/c.jpg" };
    auto now = std::filesystem::file_time_type::clock::now();
    // The three files get write times 3, 2 and 1 minutes ago, so a is the oldest written and c the
    // newest.
    int age = 3;
    for (const auto& url : urls) {
        ASSERT_TRUE(ImageCache::writeDisk(url, { body, {} }));
        std::filesystem::last_write_time(path(url), now - std::chrono::minutes(age--));
    }
    // Reading a marks it as used now, which leaves b and c as the least recently used.
    ASSERT_TRUE(ImageCache::readDisk(urls[0]).has_value()) << "a, the oldest written, is now the latest used";

    // A 2500-byte limit leaves room for only two of the 1000-byte bodies, so adding d must evict b
    // and c and keep a.
    ImageCache::setDiskLimit(2500);
    ASSERT_TRUE(ImageCache::writeDisk("http://127.0.0.1:9/d.jpg", { body, {} }));
    auto total = [] {
        std::uintmax_t bytes = 0;
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(ImageCache::folder(), error)) {
            auto size = entry.file_size(error);
            bytes += error ? 0 : size;
        }
        return bytes;
    };
    // Eviction may finish after writeDisk returns, so the folder total is polled. Every file in
    // the folder counts, metadata included.
    ASSERT_TRUE(settles([&] { return total() <= 2500; }));
    EXPECT_TRUE(std::filesystem::exists(path(urls[0])));
    EXPECT_TRUE(std::filesystem::exists(path("http://127.0.0.1:9/d.jpg")));
    EXPECT_FALSE(std::filesystem::exists(path(urls[1])));
    EXPECT_FALSE(std::filesystem::exists(path(urls[2])));
    // A dropped picture's .meta companion goes with it.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(path(urls[1])) += ".meta"));
}

#ifndef NDEBUG
// The loader and its memory cache are the main thread's: a call from elsewhere stops the debug build.
TEST_F(ImageLoaderTest, TheLoaderOffTheMainThreadStopsTheDebugBuild)
{
    // The threadsafe style runs each death check in a re-executed copy of the test binary, which
    // suits checks that start threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto offMain = [](const std::function<void()>& call) { std::thread(call).join(); };
    EXPECT_DEATH(offMain([] { ImageLoader::shared(); }), "ImageLoader::shared.* was called off the main thread");
    ImageCache cache;
    EXPECT_DEATH(offMain([&] { cache.memoryEntry("http://127.0.0.1:9/a.png"); }),
        "ImageCache::memoryEntry.* was called off the main thread");
    // The calls a view's owner makes, through a loader reached on the main thread.
    ImageLoader& shared = loader();
    auto view = ImageView::make({ 0, 0, 10, 10 });
    auto button = Button::make();
    const std::pair<const char*, std::function<void()>> calls[] = {
        { "ImageLoader::load", [&] { shared.load(view, "http://127.0.0.1:9/a.png"); } },
        { "ImageLoader::load", [&] { shared.load(button, "http://127.0.0.1:9/a.png", ControlState::Normal); } },
        { "ImageLoader::loadData",
            [&] {
                shared.loadData(view, kit::Data { 1, 2, 3 });
            } },
        { "ImageLoader::cancel", [&] { shared.cancel(*view); } },
        { "ImageLoader::setFetch", [&] { shared.setFetch({}); } },
    };
    // Each call is made from a new thread and must abort with a message naming that call.
    for (const auto& [call, make] : calls)
        EXPECT_DEATH(offMain(make), std::string(call) + ".* was called off the main thread") << call;
}
#endif
