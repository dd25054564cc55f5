#pragma once

#include "kit/base/RunLoop.h"
#include "kit/ui/Application.h"
#include "kit/ui/Window.h"
#include "tests/support/ProcessState.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

// Every kit/services case starts on the manual clock with a fresh application and services, in a
// home folder of its own, and leaves nothing behind.
class ServicesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_home = std::filesystem::temp_directory_path()
            / ("nurrivideo-kit-services-" + std::to_string(getpid()) + "-"
                + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(m_home);
        setenv("NURRIVIDEO_HOME", m_home.c_str(), 1);
        kit::testing::resetProcessState();
        loop().useManualClock(true);
    }

    void TearDown() override
    {
        kit::testing::resetProcessState();
        std::filesystem::remove_all(m_home);
    }

    static kit::RunLoop& loop() { return kit::RunLoop::main(); }

    // A launched, active application with a key window.
    std::shared_ptr<kit::Window> launchWithWindow()
    {
        auto window = kit::Window::make();
        window->makeKeyAndVisible();
        kit::Application::shared().launch();
        return window;
    }

    const std::filesystem::path& home() const { return m_home; }

private:
    std::filesystem::path m_home;
};
