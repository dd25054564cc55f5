#pragma once

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

namespace kit::testing {

// Points NURRIVIDEO_HOME at a fresh temporary folder for the test, and removes it afterwards.
// Shared by every test folder that touches the app's files.
class TempHome : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "nv-home-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_home = pattern;
        ::setenv("NURRIVIDEO_HOME", m_home.c_str(), 1);
    }

    void TearDown() override
    {
        ::unsetenv("NURRIVIDEO_HOME");
        std::error_code error;
        std::filesystem::permissions(m_home, std::filesystem::perms::owner_all, error);
        std::filesystem::remove_all(m_home, error);
    }

    const std::filesystem::path& home() const { return m_home; }

private:
    std::filesystem::path m_home;
};

} // namespace kit::testing
