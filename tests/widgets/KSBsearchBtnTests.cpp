#include "src/widgets/KSBsearchBtn.h"

#include "kit/ui/TapGestureRecognizer.h"
#include "tests/support/AppUiTest.h"

using namespace kit;

using SearchLookAlikeTest = AppUiTest;

TEST_F(SearchLookAlikeTest, LaysOutTheMagnifierAndTheFieldInItsHeight)
{
    auto search = KSBsearchBtn::make({ 10, 0, 140, 30 });
    ASSERT_EQ(search->subviews().size(), 1u);
    const auto& container = search->subviews()[0];
    EXPECT_EQ(container->frame(), Rect(0, 0, 140, 30));
    EXPECT_EQ(container->layer().cornerRadius(), 5);
    EXPECT_TRUE(container->clipsToBounds());
    EXPECT_EQ(container->backgroundColor(), Color::rgb(0, 143, 124));
    ASSERT_EQ(container->subviews().size(), 3u);
    EXPECT_EQ(container->subviews()[0]->frame(), Rect(0, 0, 27, 30));
    EXPECT_EQ(container->subviews()[0]->backgroundColor(), Color::rgb(0, 143, 124));
    EXPECT_EQ(container->subviews()[1], search->Field());
    EXPECT_EQ(container->subviews()[2], search->vi());

    EXPECT_EQ(search->vi()->frame(), Rect(7, 7.5, 15, 15));
    EXPECT_EQ(search->vi()->image().name(), "搜索-图标");
    EXPECT_FALSE(search->vi()->image().isEmpty());

    const auto& field = search->Field();
    EXPECT_EQ(field->frame(), Rect(27, 0, 98, 30));
    EXPECT_FALSE(field->isUserInteractionEnabled());
    EXPECT_EQ(field->textColor(), Color::rgb(240, 240, 240));
    EXPECT_EQ(field->placeholder(), "搜索");
    EXPECT_EQ(field->font(), Font::system(14));
    EXPECT_TRUE(field->text().empty());
}

TEST_F(SearchLookAlikeTest, ATapAnywhereReachesThePagesRecogniserAndEditsNothing)
{
    auto search = KSBsearchBtn::make({ 10, 0, 140, 30 });
    window->addSubview(search);
    int opened = 0;
    auto recogniser = TapGestureRecognizer::make();
    recogniser->onAction = [&](GestureRecognizer&) { ++opened; };
    search->addGestureRecognizer(recogniser);
    search->Field()->setText("热门");

    tap({ 80, 15 });
    loop().advance(0.5);
    EXPECT_EQ(opened, 1);
    EXPECT_FALSE(search->Field()->isFirstResponder());
    EXPECT_EQ(search->Field()->text(), "热门");
}
