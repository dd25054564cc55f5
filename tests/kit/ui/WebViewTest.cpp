/*
 * Drives a WebView in a key window against a local test server with three routes: a page with a
 * title, a script and a link; a 404; and one that answers with image bytes. URL opening is
 * redirected, so a tapped link is recorded in `opened` and not launched. The load helper waits for
 * either outcome and then lays the window out, so document, contentSize and linkAt reflect the
 * result.
 */
#include "UiTest.h"

#include "kit/net/UrlOpener.h"
#include "kit/ui/AutomationDriver.h"
#include "kit/ui/TapGestureRecognizer.h"
#include "kit/ui/WebView.h"
#include "tests/kit/net/TestServer.h"

using namespace kit;

class WebViewTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        window = makeWindow();
        web = WebView::make({ 0, 0, 320, 400 });
        window->addSubview(web);
        // The last launch argument is taken as the opened address.
        UrlOpener::setLauncher([this](const std::vector<std::string>& arguments) {
            opened.push_back(arguments.back());
            return true;
        });
        server.routes().Get("/page", [](const httplib::Request&, httplib::Response& response) {
            response.set_content("<html><head><title>帮助</title><script>document.write('ran')</script></head><body>"
                                 "<h1>常见问题</h1><p>Read <a href=\"/faq\">the answers</a>.</p></body></html>",
                "text/html; charset=utf-8");
        });
        server.routes().Get("/missing",
            [](const httplib::Request&, httplib::Response& response) { response.status = 404; });
        server.routes().Get("/picture", [](const httplib::Request&, httplib::Response& response) {
            response.set_content("\x89PNG....", "image/png");
        });
        server.start();
    }

    // Loads and waits for the answer on the real network path.
    bool load(const std::string& path)
    {
        bool done = false;
        // Both handlers capture a local variable by reference, so they are cleared before the
        // helper returns.
        web->onLoadFinished = [&](WebView&) { done = true; };
        web->onLoadFailed = [&](WebView&, const std::string&) { done = true; };
        web->loadUrl(server.url(path));
        // A failed load also counts as answered; the result is false only when the wait gives up.
        bool answered = test::waitFor([&] { return done; });
        web->onLoadFinished = nullptr;
        web->onLoadFailed = nullptr;
        window->layoutIfNeeded();
        return answered;
    }

    test::TestServer server;
    std::shared_ptr<Window> window;
    std::shared_ptr<WebView> web;
    std::vector<std::string> opened;
};

TEST_F(WebViewTest, ShowsThePagesTextAndOpensItsLinksOutside)
{
    ASSERT_TRUE(load("/page"));
    EXPECT_EQ(web->document().title(), "帮助");
    EXPECT_EQ(web->document().plainText(), "常见问题\n\nRead the answers.") << "no script ran";
    EXPECT_GT(web->contentSize().height, 0);

    // Find a point on the link by walking across the paragraph.
    Point onLink;
    // Scans a 320 x 120 area in 2-point steps. The default Point marks "not found yet", and both
    // loops stop at the first hit.
    for (double x = 0; x < 320 && onLink == Point {}; x += 2)
        for (double y = 0; y < 120 && onLink == Point {}; y += 2)
            if (!web->linkAt({ x, y }).empty())
                onLink = { x, y };
    ASSERT_NE(onLink, Point {});
    tap(*window, web->convertToWindow(onLink));
    // Lets the longest gap between taps pass before the check, so the single tap has been settled.
    loop().advance(TapGestureRecognizer::kMaximumIntervalBetweenTaps);
    EXPECT_EQ(opened, std::vector<std::string> { server.url("/faq") });
}

// A scripted snapshot shows the page, not the blank view that waits for it: the page's answer
// comes from another thread, and the snapshot waits for it.
TEST_F(WebViewTest, ASnapshotWaitsForThePageBeingLoaded)
{
    // No waiting here: the snapshot itself must block until the load ends.
    web->loadUrl(server.url("/page"));
    AutomationDriver driver;
    ASSERT_TRUE(driver.snapshot(home() / "page.png"));
    EXPECT_FALSE(web->isLoading());
    EXPECT_EQ(web->document().title(), "帮助");
}

TEST_F(WebViewTest, APageThatFailsLeavesTheViewBlank)
{
    for (const char* path : { "/missing", "/picture" }) {
        // Each failing path starts from a loaded page, so the emptying can be seen.
        ASSERT_TRUE(load("/page"));
        ASSERT_FALSE(web->document().isEmpty());
        ASSERT_TRUE(load(path)) << path;
        EXPECT_TRUE(web->document().isEmpty()) << path;
        EXPECT_EQ(web->contentSize().height, 0) << path;
    }
}
