#pragma once

#include "kit/base/Value.h"

#include <optional>
#include <string>
#include <vector>

// A live channel's schedule, in the server's order: each programme's name, start and end in
// milliseconds since 1970-01-01 UTC. It works out which programme is on air from the one the last
// detail reply named: only that programme's start and end, and the end times of those after it,
// are looked at.
class ProgrammeSchedule {
public:
    struct Programme {
        std::string name;
        double start { 0 };
        double end { 0 };
    };

    ProgrammeSchedule() = default;
    // From the reply's "ZhiboProgram": anything but an array is an empty schedule. An entry counts
    // when it is a dictionary with a text "Name" and a "Starttime" and "Endtime" given as numbers
    // or numeric texts; other entries are left out.
    static ProgrammeSchedule from(const kit::Value& list);

    const std::vector<Programme>& programmes() const { return m_programmes; }
    bool isEmpty() const { return m_programmes.empty(); }

    // The name to show now (`nowMilliseconds`) in place of `currentName`; nothing when the label
    // keeps what it shows: `currentName` is on air, has not started, or is not in the schedule,
    // or no later programme has yet to end.
    std::optional<std::string> nameOnAir(const std::string& currentName, double nowMilliseconds) const;

    // A number, or a text holding only a decimal number (blanks around it allowed).
    static std::optional<double> timeOf(const kit::Value& value);

private:
    std::optional<std::string> laterProgrammeOnAir(std::size_t after, double now) const;

    std::vector<Programme> m_programmes;
};
