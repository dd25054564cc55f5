#pragma once

#include "kit/ui/ScrollView.h"
#include "kit/ui/TouchDispatcher.h"
#include "src/store/KSBsharedManger.h"
#include "tests/support/ApiPageTest.h"
#include "tests/support/InstalledShell.h"

// A case of the catalogue pages against the devserver, starting with no network report, as at
// launch (the shared manager is reset with the process state).
class CatalogueTest : public ApiPageTest {
protected:
    void SetUp() override
    {
        ApiPageTest::SetUp();
        installShell();
    }

    // A finger dragged from one window point to another in small steps, then held still and
    // lifted (so the content does not glide on).
    void drag(kit::Point from, kit::Point to)
    {
        constexpr int kSteps = 10;
        window->sendTouch(kit::TouchPhase::Began, from);
        for (int i = 1; i <= kSteps; ++i) {
            loop().advance(0.02);
            window->sendTouch(kit::TouchPhase::Moved,
                { from.x + (to.x - from.x) * i / kSteps, from.y + (to.y - from.y) * i / kSteps });
        }
        loop().advance(0.2);
        window->sendTouch(kit::TouchPhase::Ended, to);
        loop().advance(1);
    }
};
