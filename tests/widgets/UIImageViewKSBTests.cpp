/*
 * Tests how a picture text becomes a URL and how an image view loads it. pictureURL puts server
 * paths under the web base, keeps http and https addresses, and yields nothing for short or
 * non-string values. PictureLoadTest swaps the image loader's fetch for one that holds every
 * request until the test answers it. That way a load can be checked while it is pending, after it
 * is answered, or after it has been overtaken.
 */
#include "src/widgets/UIImageViewKSB.h"

#include "kit/base/DispatchQueue.h"
#include "kit/base/FileStore.h"
#include "kit/base/Md5.h"
#include "kit/base/Settings.h"
#include "kit/services/ImageLoader.h"
#include "tests/support/AppUiTest.h"
#include "tests/support/MainLoopWait.h"

#include <cstdlib>
#include <deque>

using namespace kit;

class PictureTest : public AppUiTest {
protected:
    void SetUp() override
    {
        AppUiTest::SetUp();
        // The cases expect this base to be non-empty and free of a trailing slash, so joining it
        // to a path with a leading slash gives a single slash.
        base = Settings::shared().webBaseUrl();
    }
    std::string base;
};

TEST_F(PictureTest, ServerPathsGoUnderTheWebBaseAndFullAddressesStay)
{
    ASSERT_FALSE(base.empty());
    EXPECT_FALSE(base.ends_with("/"));
    struct Case {
        Value text;
        std::optional<std::string> url;
    };
    const Case cases[] = {
        { Value("/pic/1.jpg"), base + "/pic/1.jpg" },
        { Value("http://example.test/a.png"), "http://example.test/a.png" },
        { Value("https://example.test/a.png"), "https://example.test/a.png" },
        { Value("/abcd"), base + "/abcd" },
        { Value("/abc"), std::nullopt },
        { Value("HTTP://x.test/a.png"), base + "HTTP://x.test/a.png" },
        { Value("/图片ab"), base + "/图片ab" },
        { Value("http"), std::nullopt },
        { Value("/图片a"), std::nullopt },
        { Value(""), std::nullopt },
        { Value(), std::nullopt },
        { Value(12345), std::nullopt },
    };
    for (const auto& c : cases)
        EXPECT_EQ(UIImageViewKSB::pictureURL(c.text), c.url) << c.text.description();
}

namespace {

std::string redPicture()
{
    const char* source = std::getenv("NV_SOURCE_DIR");
    // Reads the 6-by-4 red JPEG from the source tree named by NV_SOURCE_DIR, or from the working
    // directory when it is unset.
    return FileStore::read(std::filesystem::path(source ? source : ".") / "tests/kit/ui/data/red-6x4.jpg").bytes;
}

} // namespace

// Loads into image views; requests wait until the case answers them.
class PictureLoadTest : public PictureTest {
protected:
    void SetUp() override
    {
        PictureTest::SetUp();
        // OpenSSL set up first on a worker thread (the disk cache's file names are digests) leaves
        // that thread's error state for the leak checker to find at exit; set it up here instead.
        Md5::hex("");
        // Each fetch is queued with its completion and returns an empty cancel handle, so nothing
        // is sent and every request waits for answerFirst.
        ImageLoader::shared().setFetch(
            [this](HttpRequest request, std::function<void(const HttpResult&)> done) -> ImageLoader::CancelFetch {
                held.push_back({ std::move(request), std::move(done) });
                return {};
            });
    }

    // Completes the oldest held request with status 200 and the given body, then drops it; at
    // least one request must be held.
    void answerFirst(const std::string& body)
    {
        HttpResult result;
        result.response.status = 200;
        result.response.body = body;
        held.front().done(result);
        held.pop_front();
    }

    struct Held {
        HttpRequest request;
        std::function<void(const HttpResult&)> done;
    };
    std::deque<Held> held;
    std::shared_ptr<ImageView> view = ImageView::make({ 0, 0, 60, 40 });
    const Image placeholder = Image::solidColor(Color::grayColor(), { 2, 2 });
};

TEST_F(PictureLoadTest, AServerPathIsAskedForUnderTheWebBaseWithThePlaceholderMeanwhile)
{
    UIImageViewKSB::setKsbImageWithURL(view, Value("/pic/1.jpg"), placeholder);
    EXPECT_EQ(view->image(), placeholder);
    // The fetch is asked for asynchronously, so the test polls until it is held.
    ASSERT_TRUE(waitFor([&] { return held.size() == 1; }));
    EXPECT_EQ(held[0].request.url, base + "/pic/1.jpg");
    answerFirst(redPicture());
    // The picture is 6 pixels wide, so that width shows it has replaced the placeholder.
    ASSERT_TRUE(waitFor([&] { return view->image().pixelWidth() == 6; }));
}

TEST_F(PictureLoadTest, AShortTextChangesNothingButStopsThePendingPicture)
{
    UIImageViewKSB::setKsbImageWithURL(view, Value("http://127.0.0.1:9/late.jpg"), placeholder);
    ASSERT_TRUE(waitFor([&] { return held.size() == 1; }));
    EXPECT_EQ(held[0].request.url, "http://127.0.0.1:9/late.jpg");

    // "/a" is under five characters and yields no URL, so the view keeps its old placeholder and
    // the pending load is dropped.
    UIImageViewKSB::setKsbImageWithURL(view, Value("/a"), Image::solidColor(Color::redColor(), { 2, 2 }));
    EXPECT_EQ(view->image(), placeholder) << "neither the new placeholder nor anything else";
    answerFirst(redPicture());
    // Drains the global queue and the main loop's pending work, so a late result would already
    // have landed by the check.
    DispatchQueue::global().waitIdle();
    loop().runPending();
    EXPECT_EQ(view->image(), placeholder) << "the cancelled picture never lands";
    EXPECT_TRUE(held.empty());
}
