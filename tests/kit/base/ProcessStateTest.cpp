#include "kit/base/ProcessState.h"

#include "kit/base/DispatchQueue.h"
#include "kit/base/RunLoop.h"
#include "kit/base/Settings.h"
#include "kit/base/UserDefaults.h"
#include "tests/support/FreshProcess.h"

#include <gtest/gtest-spi.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

using kit::ProcessState;
using Stage = kit::ProcessState::Stage;

namespace {

using ProcessStateTest = kit::testing::FreshProcess;

// The registry outlives the case, so what a case registers holds on to shared state only.
TEST_F(ProcessStateTest, ResetsRunStageByStageWhateverOrderTheObjectsWereMadeIn)
{
    auto order = std::make_shared<std::vector<std::string>>();
    auto note = [order](std::string name) { return [order, name] { order->push_back(name); }; };
    ProcessState::onReset(Stage::Stored, note("stored"));
    ProcessState::onReset(Stage::Objects, note("object 1"));
    ProcessState::onReset(Stage::MainLoop, note("loop"));
    ProcessState::onReset(Stage::Objects, note("object 2"));
    ProcessState::onReset(Stage::StopWork, note("stop"));
    ProcessState::onReset(Stage::FinishWrites, note("writes"));
    ProcessState::onReset(Stage::DrainQueues, note("drain"));

    ProcessState::resetAll();
    EXPECT_EQ(*order,
        (std::vector<std::string> { "stop", "drain", "writes", "loop", "object 1", "object 2", "stored" }));
    order->clear();
    ProcessState::resetAll();
    EXPECT_EQ(order->size(), 7u) << "every reset runs at every call";
}

// An object first made by another object's reset is fresh already; it is reset from the next call on.
TEST_F(ProcessStateTest, AnObjectMadeDuringAResetJoinsTheNextOne)
{
    auto later = std::make_shared<int>(0);
    auto made = std::make_shared<bool>(false);
    ProcessState::onReset(Stage::Objects, [later, made] {
        if (!std::exchange(*made, true))
            ProcessState::onReset(Stage::Objects, [later] { ++*later; });
    });
    ProcessState::resetAll();
    EXPECT_EQ(*later, 0);
    ProcessState::resetAll();
    EXPECT_EQ(*later, 1);
}

// What a case leaves in the main loop, its clock, the background queue, the settings and the
// defaults is gone for the next one: work the background queue posts back while the reset runs
// included, since the queue is drained before the loop is emptied.
TEST_F(ProcessStateTest, TheBaseObjectsGoBackToTheirStart)
{
    auto& loop = kit::RunLoop::main();
    auto ran = std::make_shared<int>(0);
    loop.useManualClock(true);
    loop.postAfter(5, [ran] { ++*ran; });
    loop.post([ran] { ++*ran; });
    for (int i = 0; i < 20; ++i)
        kit::DispatchQueue::global().async([ran] { kit::RunLoop::main().post([ran] { ++*ran; }); });
    kit::UserDefaults::standard().set("left", kit::Value("behind"));
    ASSERT_TRUE(kit::Settings::shared().set("apiBaseUrl", "http://10.0.0.9:1"));

    // The end of the case, and the next one in a home of its own.
    TearDown();
    SetUp();

    EXPECT_FALSE(loop.usesManualClock());
    loop.useManualClock(true);
    loop.advance(10);
    EXPECT_EQ(*ran, 0);
    EXPECT_TRUE(kit::UserDefaults::standard().value("left").isNull());
    EXPECT_EQ(kit::Settings::shared().apiBaseUrl(), "http://127.0.0.1:8800");
}

// Settings and defaults are read again at a reset: never from the user's own home.
TEST_F(ProcessStateTest, AResetOutsideAHomeOfTheCaseIsRefused)
{
    auto ran = std::make_shared<int>(0);
    ProcessState::onReset(Stage::Objects, [ran] { ++*ran; });
    ::unsetenv("NURRIVIDEO_HOME");
    EXPECT_NONFATAL_FAILURE(kit::testing::resetProcessState(), "home folder of the case's own");
    ::setenv("NURRIVIDEO_HOME", home().c_str(), 1);
    EXPECT_EQ(*ran, 0);
}

} // namespace
