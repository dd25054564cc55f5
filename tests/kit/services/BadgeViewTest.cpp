/*
 * Checks that a badge attached to a bar button item sits in the item's custom button near its
 * top-right corner. The badge follows the item's badge value, hides when the value is empty, is
 * attached once per item and is refused for an item with no custom view.
 */
#include "kit/services/BadgeView.h"
#include "kit/ui/BarButtonItem.h"
#include "kit/ui/Button.h"

#include <gtest/gtest.h>

using namespace kit;

TEST(BadgeViewTest, FollowsTheItemsBadgeValueAndHidesWhenEmpty)
{
    auto button = Button::make(Button::Type::Custom, { 0, 0, 40, 30 });
    auto item = BarButtonItem::make(button);
    item->setTag(666);
    item->setBadgeValue("1");
    auto badge = BadgeView::attach(*item);
    ASSERT_TRUE(badge);
    EXPECT_EQ(badge->superview(), button);
    EXPECT_FALSE(badge->isHidden());
    EXPECT_EQ(badge->value(), "1");
    // The centre lies kInset in from the button's right edge at x = 40 and kInset down from its
    // top.
    EXPECT_EQ(badge->center(), (Point { 40 - BadgeView::kInset, BadgeView::kInset }));

    item->setBadgeValue("");
    EXPECT_TRUE(badge->isHidden()) << "an empty value shows no badge";
    item->setBadgeValue("1");
    EXPECT_FALSE(badge->isHidden());

    EXPECT_EQ(BadgeView::attach(*item), badge) << "one badge per item";
    EXPECT_FALSE(BadgeView::attach(*BarButtonItem::make("no custom view")));
}
