/*
 * These tests cover the single current buffering ring that sonViewMovie manages through
 * class-level calls, and the gesture panel that progressView builds. They check how each is placed
 * on a 320×227 host view, the ring's whole-percent label, a new ring fading out the old one,
 * immediate removal, and the calls doing nothing when no ring exists. SetUp puts the host in the
 * window. TearDown clears the current ring before it releases the host, so each test starts with
 * no current ring.
 */
#include "tests/support/AppUiTest.h"

#include "kit/services/CircularProgressView.h"
#include "src/playback/progressView.h"
#include "src/playback/sonViewMovie.h"

class BufferingRingTest : public AppUiTest {
protected:
    void SetUp() override
    {
        AppUiTest::SetUp();
        host = kit::View::make({ 0, 0, 320, 227 });
        window->addSubview(host);
    }

    void TearDown() override
    {
        sonViewMovie::removeView();
        host.reset();
        AppUiTest::TearDown();
    }

    bool isOnHost(const std::shared_ptr<sonViewMovie>& ring) const { return ring->superview() == host; }

    std::shared_ptr<kit::View> host;
};

TEST_F(BufferingRingTest, ShowsAnEmptyRingReadingOnePercentInADiscOverTheHost)
{
    auto ring = sonViewMovie::showActivityWithProgressFolat(*host);
    EXPECT_EQ(sonViewMovie::current(), ring);
    EXPECT_TRUE(isOnHost(ring));
    // The ring itself has an empty frame and does not clip, so its disc can still show even though
    // it lies outside the ring's own bounds.
    EXPECT_EQ(ring->frame(), kit::Rect());
    EXPECT_FALSE(ring->clipsToBounds());
    // The 90-point disc is centred across the host and sits 5 points above centre: x = 160 − 45 =
    // 115, y = 113.5 − 40 = 73.5.
    EXPECT_EQ(ring->borderView()->frame(), kit::Rect(320 / 2.0 - 45, 227 / 2.0 - 40, 90, 90));
    EXPECT_EQ(ring->progressView()->frame(), kit::Rect(20, 20, 50, 50));
    EXPECT_EQ(ring->progressView()->progress(), 0);
    EXPECT_EQ(ring->progressView()->lineWidth(), 5);
    EXPECT_EQ(ring->progressView()->borderWidth(), 0);
    // A fresh ring reads "1%" at progress 0, while setProgressFloat(0) later reads " 0%".
    EXPECT_EQ(ring->percentLabel()->text(), "1%");
}

TEST_F(BufferingRingTest, TheLabelReadsTheProgressInWholePercent)
{
    struct Case {
        double progress;
        const char* text;
    };
    sonViewMovie::showActivityWithProgressFolat(*host);
    // Values under ten get a leading space, so the label is at least two characters wide. For
    // example, 0.05 gives " 5%" and 1 gives "100%".
    for (auto c : { Case { 0.35, "35%" }, Case { 0.05, " 5%" }, Case { 1, "100%" }, Case { 0, " 0%" } }) {
        sonViewMovie::setProgressFloat(c.progress);
        EXPECT_EQ(sonViewMovie::current()->percentLabel()->text(), c.text) << c.progress;
    }
}

TEST_F(BufferingRingTest, ANewRingSendsTheOldOneAwayForGoodAndStays)
{
    auto old = sonViewMovie::showActivityWithProgressFolat(*host);
    auto ring = sonViewMovie::showActivityWithProgressFolat(*host);
    EXPECT_EQ(sonViewMovie::current(), ring);
    EXPECT_TRUE(isOnHost(old)) << "the old ring fades out on its host";
    EXPECT_EQ(old->alpha(), 0);

    // The extra 0.05 s lets the old ring's fade finish completely.
    loop().advance(sonViewMovie::kRemovalDuration + 0.05);
    EXPECT_FALSE(isOnHost(old));
    EXPECT_EQ(sonViewMovie::current(), ring) << "the old ring's fade does not take the new one";
    EXPECT_TRUE(isOnHost(ring));
    EXPECT_EQ(ring->alpha(), 1);
}

TEST_F(BufferingRingTest, ARingShownWhileAnotherIsRemovedStays)
{
    sonViewMovie::showActivityWithProgressFolat(*host);
    sonViewMovie::removeView();
    EXPECT_EQ(sonViewMovie::current(), nullptr);
    EXPECT_TRUE(host->subviews().empty()) << "a removed ring leaves its host at once";

    loop().advance(0.1);
    auto ring = sonViewMovie::showActivityWithProgressFolat(*host);
    // Time runs a full removal duration past the new ring's arrival, so any delayed step of the
    // earlier removal must leave the new ring current.
    loop().advance(sonViewMovie::kRemovalDuration);
    EXPECT_EQ(sonViewMovie::current(), ring);
    EXPECT_TRUE(isOnHost(ring));
}

TEST_F(BufferingRingTest, WithoutARingTheClassOperationsDoNothing)
{
    sonViewMovie::setProgressFloat(0.5);
    sonViewMovie::viewTZ(*host);
    sonViewMovie::removeView();
    EXPECT_EQ(sonViewMovie::current(), nullptr);
    EXPECT_TRUE(host->subviews().empty());
}

TEST_F(BufferingRingTest, ARingWhoseHostIsGoneIsNoLongerCurrent)
{
    sonViewMovie::showActivityWithProgressFolat(*host);
    // Once the host has left the window and the test drops its reference, current() must report no
    // ring.
    host->removeFromSuperview();
    host.reset();
    EXPECT_EQ(sonViewMovie::current(), nullptr);
}

TEST_F(BufferingRingTest, TheGesturePanelShowsItsPictureAndAZeroTimeInADisc)
{
    auto picture = kit::Image::named("全屏播放-快进");
    auto panel = progressView::make(*host, picture);
    EXPECT_EQ(panel->superview(), host);
    EXPECT_EQ(panel->originalView(), host);
    EXPECT_EQ(panel->frame(), kit::Rect());
    EXPECT_EQ(panel->borderView()->frame(), kit::Rect(320 / 2.0 - 45, 227 / 2.0 - 40, 90, 90));
    // Both the image and the label are centred in the 90-wide disc: (90 − 30) / 2 = 30 and (90 −
    // 60) / 2 = 15.
    EXPECT_EQ(panel->imageView()->frame(), kit::Rect(30, 15, 30, 30));
    EXPECT_EQ(panel->imageView()->image(), picture);
    EXPECT_EQ(panel->label()->frame(), kit::Rect(15, 55, 60, 20));
    EXPECT_EQ(panel->label()->text(), "00:00:00");
}
