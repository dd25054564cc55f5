/*
 * Turns the server's schedule list into programmes, each with a name, a start and an end, and
 * tells which programme follows a named one at a given time. from skips any entry that lacks one
 * of the three, and timeOf reads a time from a number or from numeric text. nameOnAir takes the
 * first entry of the current name that has started: if it is still running there is no answer, and
 * if it has ended laterProgrammeOnAir returns the first later entry not yet over.
 */
#include "src/live/ProgrammeSchedule.h"

#include <charconv>
#include <cmath>

ProgrammeSchedule ProgrammeSchedule::from(const kit::Value& list)
{
    ProgrammeSchedule schedule;
    const kit::Array* entries = list.asArray();
    // A list that is not an array gives an empty schedule.
    if (!entries)
        return schedule;
    for (const kit::Value& entry : *entries) {
        const std::string* name = entry["Name"].asString();
        auto start = timeOf(entry["Starttime"]);
        auto end = timeOf(entry["Endtime"]);
        if (name && start && end)
            schedule.m_programmes.push_back({ *name, *start, *end });
    }
    return schedule;
}

std::optional<double> ProgrammeSchedule::timeOf(const kit::Value& value)
{
    if (value.isInteger() || value.isReal())
        return value.doubleValue();
    const std::string* text = value.asString();
    if (!text)
        return std::nullopt;
    // Only spaces and tabs are trimmed, so " 1500\t" reads as 1500; a blank string gives no time.
    const auto first = text->find_first_not_of(" \t");
    const auto last = text->find_last_not_of(" \t");
    if (first == std::string::npos)
        return std::nullopt;
    const char* begin = text->data() + first;
    const char* end = text->data() + last + 1;
    double time = 0;
    const auto [stop, error] = std::from_chars(begin, end, time);
    // Trailing text such as "15a", and the infinity or NaN that from_chars accepts, give no time.
    if (error != std::errc() || stop != end || !std::isfinite(time))
        return std::nullopt;
    return time;
}

std::optional<std::string> ProgrammeSchedule::nameOnAir(const std::string& currentName, double now) const
{
    for (std::size_t i = 0; i < m_programmes.size(); ++i) {
        const Programme& programme = m_programmes[i];
        if (programme.name != currentName || now < programme.start)
            continue;
        // Example: with A from 100 to 200 and B from 200 to 300, and A current, now 150 gives
        // nothing and now 250 gives B; ends count inclusively, so at 200 A still airs.
        if (now <= programme.end)
            return std::nullopt;
        // A later entry of the name would search only the tail of what this search covered.
        return laterProgrammeOnAir(i, now);
    }
    return std::nullopt;
}

// Only end times count here: a later programme that has not started yet is taken all the same.
std::optional<std::string> ProgrammeSchedule::laterProgrammeOnAir(std::size_t after, double now) const
{
    for (std::size_t j = after + 1; j < m_programmes.size(); ++j) {
        if (now <= m_programmes[j].end)
            return m_programmes[j].name;
    }
    return std::nullopt;
}
