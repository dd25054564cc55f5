#pragma once

#include "kit/base/Crypto.h"
#include "kit/base/Settings.h"
#include "tests/support/ProcessState.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

// Each test gets a fresh home folder (settings and user defaults of its own) and every process-wide
// object fresh; the folder is removed afterwards.
class ApiTestHome : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "nv-api-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_home = pattern;
        ::setenv("NURRIVIDEO_HOME", m_home.c_str(), 1);
        kit::testing::resetProcessState();
    }

    void TearDown() override
    {
        kit::testing::resetProcessState();
        ::unsetenv("NURRIVIDEO_HOME");
        std::error_code ignored;
        std::filesystem::remove_all(m_home, ignored);
    }

    // A reply body as the server sends it: the plain text DES-encrypted with the reply key, in Base64.
    static std::string encryptedReply(std::string_view plainText)
    {
        const kit::Settings& settings = kit::Settings::shared();
        auto cipherText = kit::DesCbc::encrypt(plainText, settings.replyKeyBytes(), settings.replyIvBytes());
        EXPECT_TRUE(cipherText.has_value());
        return kit::Base64::encode(cipherText.value_or(""));
    }

private:
    std::filesystem::path m_home;
};
