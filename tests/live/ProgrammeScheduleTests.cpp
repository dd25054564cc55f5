/*
 * Checks how a programme schedule is read from loosely typed server values and how the name now on
 * air is found from it. It also checks how a channel detail reply yields its stream address,
 * schedule and current programme. Times are milliseconds since 1970, built from a fixed midnight
 * plus hours, so at(10.5) is 10:30 that day. nameOnAir takes the programme last named and a time,
 * and returns a new name, or nothing when the label should keep its text.
 */
#include "src/live/LiveChannelDetail.h"
#include "src/live/ProgrammeSchedule.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

// One hour in milliseconds, so at(1) is kDay + 3,600,000.
constexpr double kHour = 3'600'000;
constexpr double kDay = 1'434'000'000'000; // some midnight, in milliseconds since 1970

// Clock time on that day in milliseconds: at(12) + 1 is one millisecond after noon.
double at(double hours)
{
    return kDay + hours * kHour;
}

// One schedule entry with the three keys the reader looks for; start and end are Values so cases
// can pass numbers or texts.
kit::Value programme(const char* name, kit::Value start, kit::Value end)
{
    return kit::Dictionary { { "Name", name }, { "Starttime", std::move(start) }, { "Endtime", std::move(end) } };
}

kit::Value hours(const char* name, double from, double to)
{
    return programme(name, at(from), at(to));
}

const kit::Value kAbc { kit::Array { hours("A", 10, 11), hours("B", 11, 12), hours("C", 12, 13) } };
// A three-hour hole between A's end at 11:00 and B's start at 14:00.
const kit::Value kGap { kit::Array { hours("A", 10, 11), hours("B", 14, 15) } };
const kit::Value kEmpty { kit::Array {} };

// what names the case in failure output through PrintTo; schedule points at one of the shared
// arrays above so cases reuse them.
struct NameCase {
    const char* what;
    const kit::Value* schedule;
    const char* current;
    double now;
    std::optional<std::string> expected; // nothing: the label keeps its text
};

// Lets gtest print a failing case by its description rather than by its bytes.
void PrintTo(const NameCase& c, std::ostream* out)
{
    *out << c.what;
}

class ProgrammeNameTest : public ::testing::TestWithParam<NameCase> { };

TEST_P(ProgrammeNameTest, FollowsTheScheduleFromTheNamedProgramme)
{
    const NameCase& c = GetParam();
    // From the cases, the label stays while now is at or before the named programme's end: 10:30,
    // 09:30 and exactly 12:00 for B. Otherwise it moves to the first later entry whose end is past
    // now, even one not yet started (B at 11:30 in the gap schedule). It stays when no such entry
    // is left or the name is absent.
    EXPECT_EQ(ProgrammeSchedule::from(*c.schedule).nameOnAir(c.current, c.now), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Schedules, ProgrammeNameTest,
    ::testing::Values(NameCase { "A on air at 10:30", &kAbc, "A", at(10.5), std::nullopt },
        NameCase { "B on air at 11:30", &kAbc, "A", at(11.5), "B" },
        NameCase { "C on air at 12:30", &kAbc, "A", at(12.5), "C" },
        NameCase { "nothing left at 13:30", &kAbc, "A", at(13.5), std::nullopt },
        NameCase { "A not started at 09:30", &kAbc, "A", at(9.5), std::nullopt },
        NameCase { "B's end at 12:00 exactly", &kAbc, "B", at(12), std::nullopt },
        NameCase { "1 ms after B's end", &kAbc, "B", at(12) + 1, "C" },
        NameCase { "only end times count after a gap", &kGap, "A", at(11.5), "B" },
        NameCase { "a name not in the schedule", &kAbc, "Z", at(11.5), std::nullopt },
        NameCase { "an empty schedule", &kEmpty, "A", at(11.5), std::nullopt }),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST(ProgrammeSchedule, ARepeatedNameIsJudgedFromEachOccurrence)
{
    // A 10-11, B 11-12, A 12-13: at 12:30 the first A and B are over and the later A is the first
    // programme after the first A still running; at 13:30 none is.
    const kit::Value schedule { kit::Array { hours("A", 10, 11), hours("B", 11, 12), hours("A", 12, 13) } };
    // With A named, the first A is found and is over at 12:30; B ended at 12:00, so the later A,
    // ending 13:00, is returned.
    EXPECT_EQ(ProgrammeSchedule::from(schedule).nameOnAir("A", at(12.5)), "A");
    EXPECT_EQ(ProgrammeSchedule::from(schedule).nameOnAir("A", at(13.5)), std::nullopt);
}

TEST(ProgrammeSchedule, TimesAreNumbersOrNumericTexts)
{
    struct Case {
        kit::Value value;
        std::optional<double> expected;
    };
    // Numbers pass through with fractions kept. Texts are read as numbers after spaces are
    // trimmed, with an exponent allowed. Trailing letters, empty or infinite text fail, as do
    // booleans, null and arrays.
    const Case cases[] = {
        { 1434000000000, 1434000000000.0 },
        { 1434000000000.5, 1434000000000.5 },
        { "1434000000000", 1434000000000.0 },
        { " 1434000000000 ", 1434000000000.0 },
        { "1.5e3", 1500.0 },
        { "1434000000000abc", std::nullopt },
        { "", std::nullopt },
        { "abc", std::nullopt },
        { "inf", std::nullopt },
        { true, std::nullopt },
        { nullptr, std::nullopt },
        { kit::Array {}, std::nullopt },
    };
    for (const auto& c : cases)
        EXPECT_EQ(ProgrammeSchedule::timeOf(c.value), c.expected) << c.value.description();
}

TEST(ProgrammeSchedule, EntriesWithoutANameOrReadableTimesAreLeftOut)
{
    // Of five entries only A and C survive. B's start text is not a number, the third has a
    // numeric name and the fourth is plain text. A and C mix text and number times, and C's end
    // text reads as 5000.
    const kit::Value schedule { kit::Array {
        programme("A", "1000", "2000"),
        programme("B", "x", 3000),
        kit::Dictionary { { "Name", 5 }, { "Starttime", 3000 }, { "Endtime", 4000 } },
        "not a programme",
        programme("C", 4000, "5000"),
    } };
    const auto read = ProgrammeSchedule::from(schedule);
    const auto& kept = read.programmes();
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[0].name, "A");
    EXPECT_EQ(kept[1].name, "C");
    EXPECT_EQ(kept[1].end, 5000);
    // A dictionary, or a text that looks like an empty array, in place of the list gives an empty
    // schedule rather than a failure.
    EXPECT_TRUE(ProgrammeSchedule::from(kit::Dictionary {}).isEmpty());
    EXPECT_TRUE(ProgrammeSchedule::from("[]").isEmpty());
}

TEST(LiveChannelDetail, ReadsTheStreamScheduleAndProgrammeOnAir)
{
    kit::Value reply;
    // The reply keeps its fields under Data; the stream address is the Url inside the ZhiboUrl
    // entry.
    reply.set("Data",
        kit::Dictionary {
            { "ZhiboUrl", kit::Array { kit::Dictionary { { "Url", "http://127.0.0.1:1/live/a b.m3u8?x=1" } } } },
            { "ZhiboProgram", kAbc },
            { "NowProgram", "A" },
        });
    auto detail = LiveChannelDetail::from(reply);
    ASSERT_TRUE(detail.has_value());
    // The address, with its space and query, is taken as given, neither escaped nor cut.
    EXPECT_EQ(detail->streamUrl, "http://127.0.0.1:1/live/a b.m3u8?x=1") << "unchanged";
    EXPECT_EQ(detail->schedule.programmes().size(), 3u);
    EXPECT_EQ(detail->nowProgram, "A");
}

TEST(LiveChannelDetail, NoStreamToPlayIsNoDetail)
{
    // Each of these lacks a usable Url: an empty list, an empty or numeric Url, a list of bare
    // texts, a bare text or null; any of them makes from return nothing.
    const kit::Value streams[] = {
        kit::Array {},
        kit::Array { kit::Dictionary { { "Url", "" } } },
        kit::Array { kit::Dictionary { { "Url", 5 } } },
        kit::Array { "http://127.0.0.1/live.m3u8" },
        "http://127.0.0.1/live.m3u8",
        nullptr,
    };
    for (const auto& streamList : streams) {
        kit::Value reply;
        reply.set("Data", kit::Dictionary { { "ZhiboUrl", streamList }, { "NowProgram", "A" } });
        EXPECT_FALSE(LiveChannelDetail::from(reply).has_value()) << streamList.description();
    }
}

TEST(LiveChannelDetail, AMalformedScheduleOrProgrammeIsEmpty)
{
    kit::Value reply;
    // A schedule given as one dictionary instead of a list, and a number as NowProgram, do not
    // sink the reply: the stream still gives a detail, with an empty schedule and no current
    // programme.
    reply.set("Data",
        kit::Dictionary {
            { "ZhiboUrl", kit::Array { kit::Dictionary { { "Url", "http://127.0.0.1/l.m3u8" } } } },
            { "ZhiboProgram", kit::Dictionary { { "Name", "A" } } },
            { "NowProgram", 12 },
        });
    auto detail = LiveChannelDetail::from(reply);
    ASSERT_TRUE(detail.has_value());
    EXPECT_TRUE(detail->schedule.isEmpty());
    EXPECT_FALSE(detail->nowProgram.has_value());
}

} // namespace
