/*
 * Runs unit tests with no server running. FailureRule text round-trips through parse and describe,
 * LiveSchedule builds a day of programmes with a gap in it, and CommandLine turns flags into
 * ServerOptions or an error.
 */
#include "devserver/CommandLine.h"
#include "devserver/FailureRule.h"
#include "devserver/LiveSchedule.h"

#include <gtest/gtest.h>

namespace devserver {
namespace {

TEST(DevServerRules, FailureRulesParse)
{
    struct Case {
        const char* text;
        bool valid;
        const char* described;
    };
    // Accepted rules describe back as written; a bare error gains a default message, and
    // "error:a:b@c" comes back unchanged.
    for (const auto& c : { Case { "getUid=error", true, "getUid=error:服务器繁忙，请稍后再试" },
             Case { "getUid=error:a:b@c", true, "getUid=error:a:b@c" },
             Case { "zhibo/getClass=hang@3", true, "zhibo/getClass=hang@3" },
             Case { "*=delay:1.5", true, "*=delay:1.5" }, Case { "getUid=delay", false, "" },
             Case { "getUid=delay:-1", false, "" }, Case { "getUid=refuse@0", false, "" },
             Case { "=refuse", false, "" }, Case { "getUid", false, "" }, Case { "getUid=explode", false, "" } }) {
        SCOPED_TRACE(c.text);
        std::string error;
        auto rule = FailureRule::parse(c.text, &error);
        // The invalid texts are a delay with no value or a negative one, a count of 0, an empty
        // method, no =, and an unknown mode; each must also fill error.
        EXPECT_EQ(rule.has_value(), c.valid);
        if (rule)
            EXPECT_EQ(rule->describe(), c.described);
        else
            EXPECT_FALSE(error.empty());
    }
}

TEST(DevServerRules, ScheduleLeavesItsGapAndNamesTheProgrammeOnAir)
{
    kit::Value description;
    description.set("Programmes", kit::Array { "A", "B", "C", "D", "E" });
    description.set("SlotMinutes", 60);
    description.set("GapAfter", 3);
    description.set("GapMinutes", 20);
    const double tenThirty = 10.5 * 3600; // 1970-01-01 10:30 UTC
    auto day = LiveSchedule::build(description, tenThirty);
    ASSERT_EQ(day.programmes.size(), 5u);
    // Programme times are in milliseconds; slots of 60 minutes from 07:00 put D, the fourth, from
    // 10:00, so it is on air at 10:30.
    EXPECT_EQ(day.programmes[0]["Starttime"].integerValue(), 7 * 3600 * 1000);
    EXPECT_EQ(day.nowProgram, "D");
    // The 20-minute gap is taken from D's slot: D ends at 10:40 and E starts at 11:00.
    EXPECT_EQ(day.programmes[3]["Endtime"].integerValue(), (10 * 3600 + 40 * 60) * 1000);
    EXPECT_EQ(day.programmes[4]["Starttime"].integerValue(), 11 * 3600 * 1000);
    EXPECT_TRUE(day.programmes[0]["Starttime"].isInteger());
    // 10.75 hours is 10:45, inside the gap.
    EXPECT_EQ(LiveSchedule::build(description, 10.75 * 3600).nowProgram, "D") << "in the gap the last programme stays";
}

TEST(DevServerRules, CommandLine)
{
    auto parse = [](std::vector<std::string> arguments) { return CommandLine::parse(arguments, ServerOptions {}); };
    auto good = parse(
        { "--port", "0", "--cloud-port", "8801", "--fail", "getUid=refuse", "--clock", "1000", "--quiet" });
    ASSERT_TRUE(good.options) << good.error;
    EXPECT_EQ(good.options->port, 0);
    EXPECT_EQ(good.options->cloudPort, 8801);
    EXPECT_EQ(good.options->failures.size(), 1u);
    EXPECT_EQ(good.options->clock, 1000.0);
    EXPECT_TRUE(parse({ "--help" }).showHelp);
    // 88010 is past the port range; the others are an unparsable rule, a flag missing its value
    // and an unknown flag.
    for (auto bad : { std::vector<std::string> { "--cloud-port", "88010" }, { "--fail", "nonsense" }, { "--port" },
             { "--what", "1" } })
        EXPECT_FALSE(parse(bad).error.empty());
}

} // namespace
} // namespace devserver
