#pragma once

#include "kit/base/RunLoop.h"
#include "kit/base/Settings.h"
#include "kit/services/AnalyticsService.h"
#include "kit/services/LocalNotificationScheduler.h"
#include "kit/services/PushService.h"
#include "kit/services/ShareService.h"
#include "kit/ui/Application.h"
#include "kit/ui/Window.h"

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
            / ("nurrivideo-kit-services-" + std::to_string(getpid()) + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(m_home);
        setenv("NURRIVIDEO_HOME", m_home.c_str(), 1);
        kit::Settings::shared().reload();
        resetAll();
        loop().useManualClock(true);
    }

    void TearDown() override
    {
        resetAll();
        loop().useManualClock(false);
        std::filesystem::remove_all(m_home);
    }

    static void resetAll()
    {
        kit::RunLoop::main().reset();
        kit::Application::shared().reset();
        kit::PushService::shared().reset();
        kit::LocalNotificationScheduler::shared().reset();
        kit::AnalyticsService::shared().reset();
        kit::ShareService::shared().reset();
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
