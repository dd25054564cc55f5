/*
 * Checks the 40-point prompt bar: its look, how show attaches it or gives it a new title, that
 * remove can be repeated, that it keeps a frame set beforehand, and that a tap reaches its
 * delegate only while one is set.
 */
#include "src/widgets/KSBpromptsView.h"

#include "kit/ui/Screen.h"
#include "tests/support/AppUiTest.h"

using namespace kit;

namespace {

class Page : public KSBpromptsViewDelegate {
public:
    void KSBpromptsViewBtnClick(KSBpromptsView& view, Button& btn) override { taps.push_back({ &view, &btn }); }
    std::vector<std::pair<KSBpromptsView*, Button*>> taps;
};

} // namespace

using PromptBarTest = AppUiTest;

TEST_F(PromptBarTest, IsAFullWidthBarWithOneCentredTitle)
{
    auto bar = std::make_shared<KSBpromptsView>();
    EXPECT_EQ(bar->frame(), Rect(0, 0, 320, 40));
    EXPECT_EQ(bar->backgroundColor(), Color::rgb(255, 238, 171));
    EXPECT_EQ(bar->btn()->frame(), Rect(0, 0, 320, 40));
    EXPECT_EQ(bar->btn()->titleColor(), Color::rgb(67, 167, 229));
    EXPECT_EQ(bar->btn()->titleLabel()->font(), Font::system(14));
    EXPECT_EQ(bar->btn()->contentHorizontalAlignment(), Button::HorizontalAlignment::Center);
}

TEST_F(PromptBarTest, ShowRetitleAndRemove)
{
    auto content = View::make({ 0, 64, 320, 504 });
    window->addSubview(content);
    auto other = View::make({ 0, 0, 320, 100 });
    content->addSubview(other);
    auto bar = std::make_shared<KSBpromptsView>();

    bar->show("当前网络不可用", *content);
    // A view is added between the two shows, so the second show must bring the bar to the front
    // rather than leave it where it was.
    content->addSubview(View::make());
    bar->show("公告", *content);
    EXPECT_EQ(content->subviews().back(), bar) << "the second showing brings it to the front";
    EXPECT_EQ(std::count(content->subviews().begin(), content->subviews().end(), bar), 1);
    EXPECT_EQ(bar->btn()->currentTitle(), "公告");

    bar->remove();
    EXPECT_EQ(bar->superview(), nullptr);
    // A second remove on a detached bar does nothing harmful, and showing with an empty title
    // still attaches the bar.
    bar->remove();
    bar->show("", *content);
    EXPECT_EQ(bar->superview(), content);
}

TEST_F(PromptBarTest, KeepsTheFrameItsPageGaveIt)
{
    auto bar = std::make_shared<KSBpromptsView>();
    bar->setFrame({ 0, 40, 320, 40 });
    bar->show("公告", *window);
    EXPECT_EQ(bar->frame(), Rect(0, 40, 320, 40));
}

TEST_F(PromptBarTest, TellsItsDelegateOfATapWhileItIsThere)
{
    auto bar = std::make_shared<KSBpromptsView>();
    bar->show("当前网络不可用", *window);
    // No delegate is set yet, so this tap is recorded nowhere.
    tap({ 160, 20 });

    auto page = std::make_shared<Page>();
    bar->setDelegate(page);
    tap({ 160, 20 });
    ASSERT_EQ(page->taps.size(), 1u);
    EXPECT_EQ(page->taps[0], std::make_pair(bar.get(), bar->btn().get()));

    // Once the page is released, the bar's delegate reads back as null and a tap no longer reaches
    // it.
    page.reset();
    tap({ 160, 20 });
    EXPECT_EQ(bar->delegate(), nullptr);
}
