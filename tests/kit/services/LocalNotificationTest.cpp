/*
 * Checks the shared local notification scheduler against the test loop's clock. SetUp swaps in an
 * onFire handler that logs each fire as seconds since `start`, along with its alert body.
 * `reminder()` builds notifications dated relative to that same `start`. The tests cover daily
 * repeats, days skipped by a clock jump, a past-dated one-shot while in the background, and
 * `cancelAll`.
 */
#include "ServicesTest.h"

#include "kit/services/LocalNotificationScheduler.h"
#include "kit/services/NotificationBannerView.h"
#include "kit/ui/AutomationDriver.h"

#include <vector>

namespace {

using kit::LocalNotification;
using kit::LocalNotificationScheduler;

class LocalNotificationTest : public ServicesTest {
protected:
    void SetUp() override
    {
        ServicesTest::SetUp();
        // Read after the base SetUp so that fire times and fire dates share one origin: a reminder
        // at offset 1 that fires on time logs exactly 1.
        start = loop().now();
        // Every test reads these two vectors, so the handler is set before anything is scheduled.
        scheduler().onFire = [this](const LocalNotification& notification) {
            fires.push_back(loop().now() - start);
            texts.push_back(notification.alertBody);
        };
    }

    static LocalNotificationScheduler& scheduler() { return LocalNotificationScheduler::shared(); }

    // The fire date is absolute (`start` plus the offset), so a negative offset such as -5 gives a
    // date already past.
    LocalNotification reminder(double secondsFromStart, LocalNotification::Repeat repeat) const
    {
        LocalNotification notification;
        notification.fireDate = start + secondsFromStart;
        notification.repeat = repeat;
        notification.alertBody = "新消息";
        notification.soundName = std::string(LocalNotification::kDefaultSound);
        // This entry is checked after the daily repeats, to show that userInfo carries over to the
        // rescheduled copy.
        notification.userInfo = kit::Dictionary { { "kLocalNotificationID", "LocalNotificationID" } };
        return notification;
    }

    static constexpr double kDay = LocalNotificationScheduler::kDay;
    double start { 0 };
    std::vector<double> fires;
    std::vector<std::string> texts;
};

TEST_F(LocalNotificationTest, DailyReminderFiresAtItsDateThenEveryDayShowingABanner)
{
    auto window = launchWithWindow();
    kit::AutomationDriver driver;
    scheduler().schedule(reminder(1, LocalNotification::Repeat::Daily));

    // The split steps pin the boundary: nothing fires 0.001 early, and the fire lands exactly on
    // the date.
    loop().advance(0.999);
    EXPECT_TRUE(fires.empty());
    loop().advance(0.001);
    EXPECT_EQ(fires, std::vector<double> { 1 });
    EXPECT_TRUE(driver.find(kit::ViewQuery::byText("新消息")));

    loop().advance(kit::NotificationBannerView::kDuration);
    EXPECT_FALSE(driver.find(kit::ViewQuery::byText("新消息"))) << "the banner goes by itself";

    // Two more days bring fires at 1 + kDay and 1 + 2*kDay, which leaves one pending copy dated 1
    // + 3*kDay.
    loop().advance(2 * kDay);
    EXPECT_EQ(fires, (std::vector<double> { 1, 1 + kDay, 1 + 2 * kDay }));
    auto waiting = scheduler().scheduledNotifications();
    ASSERT_EQ(waiting.size(), 1u);
    EXPECT_EQ(waiting[0].fireDate - start, 1 + 3 * kDay);
    EXPECT_EQ(waiting[0].userInfo["kLocalNotificationID"].stringValue(), "LocalNotificationID");
}

TEST_F(LocalNotificationTest, DaysSleptThroughFireOnceAndKeepTheTimeOfDay)
{
    scheduler().schedule(reminder(1, LocalNotification::Repeat::Daily));
    // The missed dates collapse into a single fire on the next run, and the next date stays on the
    // 1 + n*kDay grid (here 1 + 4*kDay) rather than moving to the wake time.
    loop().advanceWithoutFiring(3.5 * kDay);
    loop().runPending();
    EXPECT_EQ(fires.size(), 1u);
    EXPECT_EQ(scheduler().scheduledNotifications().at(0).fireDate - start, 1 + 4 * kDay);
}

TEST_F(LocalNotificationTest, OneShotFiresOnceSetsItsBadgeAndShowsNothingInTheBackground)
{
    auto window = launchWithWindow();
    kit::Application::shared().enterBackground();
    auto notification = reminder(-5, LocalNotification::Repeat::None); // already past: at once
    notification.applicationIconBadgeNumber = 3;
    scheduler().schedule(notification);

    loop().advance(2 * kDay);
    // A past date fires on the first run with no time elapsed, so it logs 0, and a one-shot leaves
    // nothing pending.
    EXPECT_EQ(fires, std::vector<double> { 0 });
    EXPECT_TRUE(scheduler().scheduledNotifications().empty());
    EXPECT_EQ(kit::Application::shared().iconBadgeNumber(), 3);
    EXPECT_FALSE(kit::AutomationDriver().find(kit::ViewQuery::byClass("NotificationBannerView")));
}

TEST_F(LocalNotificationTest, CancelAllStopsEveryReminderIncludingDailyRepeats)
{
    scheduler().schedule(reminder(1, LocalNotification::Repeat::Daily));
    scheduler().schedule(reminder(10, LocalNotification::Repeat::None));
    loop().advance(2);
    // This runs after the daily reminder has fired once at 1 and before the one-shot at 10, so
    // neither the repeat nor the one-shot may fire afterwards.
    scheduler().cancelAll();

    loop().advance(3 * kDay);
    EXPECT_EQ(fires, std::vector<double> { 1 });
    EXPECT_TRUE(scheduler().scheduledNotifications().empty());
}

} // namespace
