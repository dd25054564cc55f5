#pragma once

#include "tests/support/ProcessState.h"
#include "tests/support/TempHome.h"

namespace kit::testing {

// A case in a home folder of its own, with every process-wide object fresh as it starts and as it
// ends, for folders below the app's pages (AppUiTest adds a window and the manual clock).
class FreshProcess : public TempHome {
protected:
    void SetUp() override
    {
        TempHome::SetUp();
        resetProcessState();
    }

    void TearDown() override
    {
        resetProcessState();
        TempHome::TearDown();
    }
};

} // namespace kit::testing
