/*
 * Builds one day of back-to-back programmes from a catalogue description, each one slot long, with
 * times in epoch milliseconds.
 */
#include "devserver/LiveSchedule.h"

#include <cmath>

namespace devserver {

LiveSchedule::Day LiveSchedule::build(const kit::Value& description, double nowSeconds)
{
    Day day;
    const auto* names = description["Programmes"].asArray();
    auto slot = description["SlotMinutes"].integerValue() * 60'000;
    if (!names || slot <= 0)
        return day;
    auto gapAfter = description.contains("GapAfter") ? description["GapAfter"].integerValue() : -1;
    auto gap = description["GapMinutes"].integerValue() * 60'000;
    bool asText = description["TimesAsText"].boolValue();

    auto now = static_cast<std::int64_t>(std::floor(nowSeconds * 1000));
    // With 30-minute slots (1,800,000 ms) and now at 10,000,000 ms, now falls in slot 5, so the
    // first programme starts at 3,600,000.
    auto start = (now / slot - 3) * slot;
    auto time = [&](std::int64_t ms) {
        return asText ? kit::Value(std::to_string(ms)) : kit::Value(static_cast<long long>(ms));
    };
    for (std::int64_t index = 0; index < static_cast<std::int64_t>(names->size()); ++index, start += slot) {
        // Only the GapAfter programme ends early; the next one still starts on the slot boundary.
        // An absent GapAfter gives -1, which no index matches.
        auto end = start + slot - (index == gapAfter ? gap : 0);
        kit::Value programme;
        programme.set("Name", (*names)[index].stringValue());
        programme.set("Starttime", time(start));
        programme.set("Endtime", time(end));
        day.programmes.push_back(std::move(programme));
        // The last programme to start by now wins, so during a gap it stays the one that has
        // ended.
        if (start <= now)
            day.nowProgram = (*names)[index].stringValue();
    }
    return day;
}

} // namespace devserver
