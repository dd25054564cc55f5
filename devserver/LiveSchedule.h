#pragma once

#include "kit/base/Value.h"

#include <string>

namespace devserver {

// A channel's programme schedule, laid out around the given time from its description in the
// catalogue: "Programmes" (names in order), "SlotMinutes", "GapAfter" and "GapMinutes" (that
// programme ends early, leaving a gap before the next), "TimesAsText" (times as numeric texts
// instead of numbers). The first programme starts three slots before the slot holding `now`;
// times are epoch milliseconds.
class LiveSchedule {
public:
    struct Day {
        kit::Array programmes;  // {"Name", "Starttime", "Endtime"}
        std::string nowProgram; // on air at `now` (in a gap: the one that just ended); empty when none
    };

    static Day build(const kit::Value& description, double nowSeconds);
};

} // namespace devserver
