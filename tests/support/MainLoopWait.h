#pragma once

#include "kit/base/RunLoop.h"
#include "tests/support/Awaiting.h"

#include <gtest/gtest.h>

#include <functional>

namespace awaiting {

// Runs the main loop until `condition` holds (replies, player events and disk work come from other
// threads); the manual clock stays where it is. A loaded machine only makes it take longer: nothing
// but the watchdog ends it otherwise, and that is reported at the line that waited.
inline bool mainLoopUntil(const std::function<bool()>& condition, awaiting::Caller where = {})
{
    if (kit::RunLoop::main().runUntil(condition, kWatchdog))
        return true;
    ADD_FAILURE_AT(where.file, where.line) << "still waiting after " << kWatchdog << " s: taken for a hang";
    return false;
}

} // namespace awaiting
