#pragma once

#include "kit/base/ProcessState.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace kit::testing {

// Returns every process-wide object the program has made to its state at start (see
// kit::ProcessState), so that no case sees what the one before left. Call it while the case's home
// folder is set (settings and defaults are read again from there, never from the user's own), and
// before the case installs its own fakes (an image fetch, a network, a launcher).
inline void resetProcessState()
{
    if (!std::getenv("NURRIVIDEO_HOME")) {
        ADD_FAILURE() << "process state is reset only inside a home folder of the case's own (TempHome)";
        return;
    }
    ProcessState::resetAll();
}

} // namespace kit::testing
