#include "kit/net/TransferDeadline.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace kit {
namespace {

using namespace std::chrono_literals;

// Times are milliseconds after the exchange's start.
TEST(TransferDeadline, IdleSpanRestartsWithEachByteButTheWholeLimitDoesNot)
{
    struct Case {
        const char* name;
        HttpTimeLimits limits;
        std::vector<int> receivedAt;
        std::optional<int> due;
    };
    const std::vector<Case> cases {
        { "no limits", {}, { 100 }, std::nullopt },
        { "whole, nothing received", { .whole = 2000ms, .idle = std::nullopt }, {}, 2000 },
        { "whole, bytes do not extend it", { .whole = 2000ms, .idle = std::nullopt }, { 500, 1900 }, 2000 },
        { "idle from the start: connecting counts", { .whole = std::nullopt, .idle = 2000ms }, {}, 2000 },
        { "idle from the last byte", { .whole = std::nullopt, .idle = 2000ms }, { 300, 1500 }, 3500 },
        { "both: the idle span ends first", { .whole = 10000ms, .idle = 2000ms }, { 1000 }, 3000 },
        { "both: the whole limit ends first", { .whole = 2500ms, .idle = 2000ms }, { 1000 }, 2500 },
    };
    const TransferDeadline::Time start = 1h;
    for (auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        TransferDeadline deadline(testCase.limits, start);
        for (int at : testCase.receivedAt)
            deadline.received(start + std::chrono::milliseconds(at));
        auto due = deadline.due();
        ASSERT_EQ(due.has_value(), testCase.due.has_value());
        if (due) {
            EXPECT_EQ(*due - start, std::chrono::milliseconds(*testCase.due));
        }
    }
}

// An exchange its own job holds (a download whose disk is behind) is not idle: no idle span runs while
// it is held, a fresh one starts when it goes on, and the whole limit runs throughout.
TEST(TransferDeadline, AHeldExchangeRunsNoIdleSpan)
{
    const TransferDeadline::Time start = 1h;
    TransferDeadline idle({ .whole = std::nullopt, .idle = 2000ms }, start);
    idle.received(start + 500ms);
    idle.hold();
    EXPECT_EQ(idle.due(), std::nullopt);
    idle.release(start + 60s);
    EXPECT_EQ(idle.due(), start + 62s);

    TransferDeadline both({ .whole = 10s, .idle = 2000ms }, start);
    both.hold();
    EXPECT_EQ(both.due(), start + 10s);
}

TEST(TransferDeadline, LimitsInSecondsStayPositiveAndFinite)
{
    EXPECT_EQ(HttpTimeLimits::fromSeconds(2), 2000ms);
    EXPECT_EQ(HttpTimeLimits::fromSeconds(0.25), 250ms);
    for (double nonsense : { 0.0, -5.0, std::nan("") })
        EXPECT_EQ(HttpTimeLimits::fromSeconds(nonsense), 1ms) << nonsense;
    EXPECT_GT(HttpTimeLimits::fromSeconds(1e300), 24h * 100);
    // A clock read after a century still holds the longest limit.
    const TransferDeadline::Time century = 24h * 365 * 100;
    EXPECT_GT(century + HttpTimeLimits::fromSeconds(1e300), century) << "no overflow past the clock";
}

} // namespace
} // namespace kit
