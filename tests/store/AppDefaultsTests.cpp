/*
 * Checks the AppDefaults rules over the standard user defaults in a store test home. For each key
 * it covers how an absent, text or other-kind value reads and what a read leaves stored. It also
 * covers setters storing "0" and "1" texts, the unread news count rising from its previous value
 * and stopping at the int64 maximum, and the spool mark stored with a raise.
 */
#include "src/store/AppDefaults.h"

#include "StoreTestHome.h"
#include "kit/base/UserDefaults.h"

namespace {

class AppDefaultsTests : public StoreTestHome {
protected:
    static kit::UserDefaults& defaults() { return kit::UserDefaults::standard(); }
};

// One row per stored state of a key: what the rule reads and what it leaves stored.
TEST_F(AppDefaultsTests, EachKeyReadsByItsRuleWhenAbsentOrOdd)
{
    // One row: the key, the value put there before reading, the expected reading as text, and the
    // value expected in storage afterwards.
    struct Case {
        std::string_view key;
        kit::Value stored; // null: absent
        std::string reads;
        kit::Value storedAfter;
    };
    // Maps each key to its getter and turns booleans into words, so every row compares one string;
    // isDisclaimer is the fallback.
    auto readByRule = [](std::string_view key) -> std::string {
        if (key == DefaultsKey::IOSDownLoad)
            return AppDefaults::isDownloadEnabled() ? "on" : "off";
        if (key == DefaultsKey::NewsPage)
            return std::to_string(AppDefaults::newsPage());
        if (key == DefaultsKey::isEvaluation)
            return AppDefaults::isEvaluation();
        if (key == DefaultsKey::isWiFi)
            return AppDefaults::isWiFi() ? "yes" : "no";
        return AppDefaults::isDisclaimer();
    };
    const Case cases[] = {
        { DefaultsKey::IOSDownLoad, nullptr, "off", nullptr },
        { DefaultsKey::IOSDownLoad, "0", "off", "0" },
        { DefaultsKey::IOSDownLoad, "1", "on", "1" },
        { DefaultsKey::IOSDownLoad, 1, "off", 1 }, // not a text: absent
        { DefaultsKey::NewsPage, nullptr, "0", nullptr },
        { DefaultsKey::NewsPage, "12", "12", "12" },
        { DefaultsKey::NewsPage, "x", "0", "x" },
        { DefaultsKey::isEvaluation, nullptr, "0", "0" }, // the first reader stores it
        { DefaultsKey::isEvaluation, "1", "1", "1" },
        { DefaultsKey::isWiFi, nullptr, "yes", "1" },
        { DefaultsKey::isWiFi, "0", "no", "0" },
        { DefaultsKey::isWiFi, "yes", "no", "yes" },
        { DefaultsKey::isDisclaimer, nullptr, "0", "0" }, // the first reader stores it
        { DefaultsKey::isDisclaimer, 1, "0", "0" },
        { DefaultsKey::isDisclaimer, "1", "1", "1" },
    };
    // The rows run in order on the same defaults, and each row sets its own stored value first, so
    // no row depends on the one before.
    for (const Case& each : cases) {
        SCOPED_TRACE(std::string(each.key) + " = " + each.stored.description());
        defaults().set(each.key, each.stored);
        EXPECT_EQ(readByRule(each.key), each.reads);
        // Reading absent isEvaluation, isDisclaimer or isWiFi writes a value back ("0", "0" and
        // "1"), and a number 1 under isDisclaimer is replaced with "0".
        EXPECT_EQ(defaults().value(each.key), each.storedAfter);
    }
}

TEST_F(AppDefaultsTests, SettersStoreTextsAndTheUnreadCountRises)
{
    // The setters store texts, not booleans.
    AppDefaults::setIsWiFi(false);
    AppDefaults::setIsEvaluation(true);
    AppDefaults::setIsDisclaimer(true);
    EXPECT_EQ(defaults().value(DefaultsKey::isWiFi), kit::Value("0"));
    EXPECT_EQ(defaults().value(DefaultsKey::isEvaluation), kit::Value("1"));
    EXPECT_EQ(defaults().value(DefaultsKey::isDisclaimer), kit::Value("1"));

    // raiseNewsPage returns the count before the raise: 0, then 1, leaving "2" stored.
    EXPECT_EQ(AppDefaults::raiseNewsPage(), 0);
    EXPECT_EQ(AppDefaults::raiseNewsPage(), 1);
    EXPECT_EQ(defaults().value(DefaultsKey::NewsPage), kit::Value("2"));
    AppDefaults::setNewsPage(-1);
    EXPECT_EQ(AppDefaults::raiseNewsPage(), -1);
    // At the int64 maximum a raise leaves the count there instead of wrapping.
    AppDefaults::setNewsPage(std::numeric_limits<std::int64_t>::max());
    AppDefaults::raiseNewsPage();
    EXPECT_EQ(AppDefaults::newsPage(), std::numeric_limits<std::int64_t>::max());
}

// Messages from the spool raise the count together with the mark of the last one it counts.
TEST_F(AppDefaultsTests, TheCountRisesWithTheMarkOfTheLastSpoolMessageItCounts)
{
    EXPECT_EQ(AppDefaults::newsPageCountedThrough(), 0);
    // Raising by 2 with mark 7 returns the earlier count 0 and stores both the count "2" and the
    // mark "7".
    EXPECT_EQ(AppDefaults::raiseNewsPage(2, 7), 0);
    EXPECT_EQ(defaults().value(DefaultsKey::NewsPage), kit::Value("2"));
    EXPECT_EQ(defaults().value(DefaultsKey::NewsPageCountedThrough), kit::Value("7"));
    EXPECT_EQ(AppDefaults::newsPageCountedThrough(), 7);
    AppDefaults::raiseNewsPage(1);
    EXPECT_EQ(AppDefaults::newsPageCountedThrough(), 7) << "a delivered message moves no mark";
    // A negative or non-numeric stored mark reads as 0.
    for (const char* odd : { "-3", "x" }) {
        defaults().set(DefaultsKey::NewsPageCountedThrough, kit::Value(odd));
        EXPECT_EQ(AppDefaults::newsPageCountedThrough(), 0) << odd;
    }
}

} // namespace
