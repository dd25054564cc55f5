/*
 * Tests the advertising carousel: a horizontal scroll strip of one page per ad, a row of dots, and
 * a timer that moves one page at a time and wraps from the last ad back to the first. Image views
 * are made only for the shown ad and its neighbours, and the dots are capped at kMaxDots. The
 * fixture holds picture requests so a test can answer them. It also acts as the carousel's
 * delegate and records the Id of each tapped ad.
 */
#include "HeldPictures.h"

#include "src/browse/KSBAdvertisingView.h"
#include "tests/support/LongLists.h"

#include <algorithm>
#include <set>
#include <vector>

namespace {

// Gives ad i the Id i and a picture address on local port 9, where nothing answers, so a picture
// arrives only when a test answers the held request.
kit::Array adsOf(int count)
{
    kit::Array ads;
    for (int i = 0; i < count; ++i)
        ads.push_back(
            kit::Dictionary { { "Id", i }, { "Picture", "http://127.0.0.1:9/ad" + std::to_string(i) + ".jpg" } });
    return ads;
}

class BannerCarouselTest : public HeldPicturesTest, public KSBAdvertisingViewDelegate {
protected:
    void SetUp() override
    {
        HeldPicturesTest::SetUp();
        carousel = KSBAdvertisingView::make({ 0, 0, kWidth, 150 });
        window->addSubview(carousel);
        // Laid out at once so the strip has its 320 × 150 size before any ads are set.
        carousel->layoutIfNeeded();
    }

    void adView(KSBAdvertisingView&, const kit::Value& ad) override { tapped.push_back(ad["Id"].integerValue()); }

    double offset() const { return carousel->scroll()->contentOffset().x; }
    int dot() const { return carousel->pageControl()->currentPage(); }
    // One tick and its whole move (animation steps come every 1/60 s).
    void tick()
    {
        loop().advance(KSBAdvertisingView::kInterval);
        loop().advance(KSBAdvertisingView::kMoveDuration + kStep);
    }

    static constexpr double kStep = 1.0 / 60;

    static constexpr double kWidth = 320;
    std::shared_ptr<KSBAdvertisingView> carousel;
    std::vector<std::int64_t> tapped;
};

TEST_F(BannerCarouselTest, ThreeAdsMoveOnEveryFiveSecondsAndComeBackToTheFirst)
{
    carousel->setAds(adsOf(3));
    EXPECT_EQ(carousel->pageControl()->numberOfPages(), 3);
    EXPECT_FALSE(carousel->pageControl()->isHidden());
    // With three ads, only page 0 and page 1 exist at first, while the content spans 3 × 320 =
    // 960.
    EXPECT_EQ(carousel->pages().size(), 2u) << "the shown ad and the next";
    EXPECT_EQ(carousel->pages().at(1)->frame(), (kit::Rect { 320, 0, 320, 150 }));
    EXPECT_EQ(carousel->scroll()->contentSize(), (kit::Size { 960, 0 }));

    loop().advance(4.9);
    EXPECT_EQ(offset(), 0);
    // These two advances reach the five-second tick. The move then runs half a second: partway at
    // 0.25 s, and landed on 320 one animation step after 0.5 s. Landing on ad 1 adds page 2 at x =
    // 640.
    loop().advance(0.1);
    loop().advance(0.25);
    EXPECT_GT(offset(), 0);
    EXPECT_LT(offset(), kWidth) << "the move takes half a second";
    loop().advance(0.25 + kStep);
    EXPECT_EQ(offset(), kWidth);
    EXPECT_EQ(dot(), 1);
    ASSERT_EQ(carousel->pages().size(), 3u);
    EXPECT_EQ(carousel->pages().at(2)->frame(), (kit::Rect { 640, 0, 320, 150 }));

    tick();
    EXPECT_EQ(offset(), 2 * kWidth);
    EXPECT_EQ(dot(), 2);
    // From the third ad the tick wraps to offset 0 and dot 0.
    tick();
    EXPECT_EQ(offset(), 0);
    EXPECT_EQ(dot(), 0);
}

TEST_F(BannerCarouselTest, OneAdShowsNoDotsStaysWhereItIsAndReportsItsTap)
{
    carousel->setAds(adsOf(1));
    EXPECT_TRUE(carousel->pageControl()->isHidden());
    tick();
    tick();
    EXPECT_EQ(offset(), 0);
    EXPECT_EQ(dot(), 0);

    // The fixture is not heap-owned, so the carousel gets a shared_ptr with a deleter that does
    // nothing.
    std::shared_ptr<KSBAdvertisingViewDelegate> self(this, [](auto*) {});
    carousel->setDelegate(self);
    tap({ 100, 75 });
    loop().advance(0.4);
    EXPECT_EQ(tapped, std::vector<std::int64_t> { 0 });
}

TEST_F(BannerCarouselTest, ASwipeMovesTheDotHalfWayAndTheTicksGoOnFromThere)
{
    carousel->setAds(adsOf(4));
    // The dot rounds offset / width to the nearest page: 1.49 gives dot 1, while 1.5 gives dot 2.
    // A tick started at offset 640 goes on to 960, and the next one wraps to 0.
    carousel->scroll()->setContentOffset({ 1.49 * kWidth, 0 });
    EXPECT_EQ(dot(), 1);
    carousel->scroll()->setContentOffset({ 1.5 * kWidth, 0 });
    EXPECT_EQ(dot(), 2) << "at the half-way point";
    carousel->scroll()->setContentOffset({ 2 * kWidth, 0 });
    tick();
    EXPECT_EQ(dot(), 3);
    EXPECT_EQ(offset(), 3 * kWidth);
    tick();
    EXPECT_EQ(dot(), 0);
    EXPECT_EQ(offset(), 0);

    carousel->scroll()->setContentOffset({ -40, 0 });
    // A negative offset stays on dot 0.
    EXPECT_EQ(dot(), 0) << "pulled past the start";
}

TEST_F(BannerCarouselTest, AShorterListPullsTheStripAndTheDotsBackWithinItsPages)
{
    carousel->setAds(adsOf(5));
    carousel->scroll()->setContentOffset({ 4 * kWidth, 0 });
    EXPECT_EQ(dot(), 4);

    // Going from five ads to three with ad 4 shown clamps to ad 2 at offset 640. Only the image
    // views for ads 1 and 2 remain.
    carousel->setAds(adsOf(3));
    EXPECT_EQ(carousel->pageControl()->numberOfPages(), 3);
    EXPECT_EQ(dot(), 2);
    EXPECT_EQ(offset(), 2 * kWidth) << "no page beyond the end shows";
    const auto& inStrip = carousel->scroll()->subviews();
    EXPECT_EQ(std::count_if(inStrip.begin(), inStrip.end(),
                  [](const auto& view) { return std::dynamic_pointer_cast<kit::ImageView>(view) != nullptr; }),
        2)
        << "the earlier pages are gone; the last ad and the one before it stand";
    tick();
    EXPECT_EQ(dot(), 0);
    EXPECT_EQ(offset(), 0);
    tick();
    EXPECT_EQ(offset(), kWidth) << "whole pages, no drift";

    carousel->setAds(adsOf(2));
    EXPECT_EQ(carousel->pageControl()->numberOfPages(), 2);
    carousel->setAds(adsOf(1));
    EXPECT_EQ(carousel->pageControl()->numberOfPages(), 1);
    EXPECT_TRUE(carousel->pageControl()->isHidden());
    EXPECT_EQ(offset(), 0);
}

TEST_F(BannerCarouselTest, AnEmptyListChangesNothing)
{
    carousel->setAds(adsOf(3));
    carousel->scroll()->setContentOffset({ kWidth, 0 });
    // An empty list is ignored: the ads, pages, dots and current dot all stay as they were.
    carousel->setAds({});
    EXPECT_EQ(carousel->ads().size(), 3u);
    EXPECT_EQ(carousel->pages().size(), 3u);
    EXPECT_EQ(carousel->pageControl()->numberOfPages(), 3);
    EXPECT_EQ(dot(), 1);
}

TEST_F(BannerCarouselTest, PicturesComeFromTheirAddressesAsTheyAre)
{
    kit::Array ads = adsOf(2);
    // An ad whose Picture is a number is not fetched, so only two requests are held. Whichever
    // held request is for ad1.jpg gets the 6-pixel picture.
    ads.push_back(kit::Dictionary { { "Id", 2 }, { "Picture", 42 } });
    carousel->setAds(ads);
    ASSERT_TRUE(waitFor([&] { return held.size() == 2; }));
    std::set<std::string> asked { held[0].request.url, held[1].request.url };
    EXPECT_EQ(asked, (std::set<std::string> { "http://127.0.0.1:9/ad0.jpg", "http://127.0.0.1:9/ad1.jpg" }));
    answer(held[0].request.url.ends_with("ad1.jpg") ? 0 : 1, redPicture());
    ASSERT_TRUE(waitFor([&] { return carousel->pages().at(1)->image().pixelWidth() == 6; }));
    carousel->scroll()->setContentOffset({ kWidth, 0 });
    ASSERT_TRUE(carousel->pages().contains(2));
    // Page 2 is made only once the strip scrolls to ad 1, and with no address it has no image.
    EXPECT_EQ(carousel->pages().at(2)->image().pixelWidth(), 0) << "a picture that is not text leaves its page empty";
}

TEST_F(BannerCarouselTest, TheTimerEndsWithTheCarousel)
{
    // The timer is scheduled when the carousel is created. After the carousel is removed and
    // released, no timer is pending. The 12-second advance then runs over the time its next tick
    // would have taken.
    EXPECT_NEAR(loop().secondsUntilNextTimer(), KSBAdvertisingView::kInterval, 1e-9) << "it runs from creation";
    carousel->setAds(adsOf(3));
    carousel->removeFromSuperview();
    carousel.reset();
    EXPECT_LT(loop().secondsUntilNextTimer(), 0);
    loop().advance(12);
}

// A carousel given 100,000 ads makes pages only around the one it shows, wherever that is, and no
// more dots than fit across the screen.
TEST_F(BannerCarouselTest, AHundredThousandAdsMakeAHandfulOfViewsAndNoMoreDotsThanFit)
{
    constexpr int kAds = 100'000;
    // With 100,000 ads the dots stop at kMaxDots. At ad 50,000 the middle dot is lit and only
    // pages 49,999 to 50,001 exist. At the last ad the last dot is lit, and a tick wraps back to
    // ad 0 with two pages and fewer than ten views in all.
    carousel->setAds(adsOf(kAds));
    EXPECT_EQ(carousel->pages().size(), 2u) << "the first ad and the next";
    EXPECT_EQ(carousel->pageControl()->numberOfPages(), KSBAdvertisingView::kMaxDots);

    carousel->scroll()->setContentOffset({ kWidth * 50'000, 0 });
    EXPECT_EQ(carousel->currentAd(), 50'000);
    EXPECT_EQ(carousel->pageControl()->currentPage(), KSBAdvertisingView::kMaxDots / 2);
    ASSERT_EQ(carousel->pages().size(), 3u);
    EXPECT_EQ(carousel->pages().begin()->first, 49'999);
    EXPECT_EQ(carousel->pages().at(50'000)->frame().x(), kWidth * 50'000);

    carousel->scroll()->setContentOffset({ kWidth * (kAds - 1), 0 });
    EXPECT_EQ(dot(), KSBAdvertisingView::kMaxDots - 1);
    tick();
    EXPECT_EQ(carousel->currentAd(), 0) << "from the last back to the first";
    EXPECT_EQ(carousel->scroll()->contentOffset().x, 0);
    EXPECT_EQ(carousel->pages().size(), 2u);
    EXPECT_LT(longlists::viewsUnder(*carousel), 10u);
}

} // namespace
