#pragma once

#include "kit/base/FileStore.h"
#include "tests/support/TempHome.h"

#include <cstdlib>
#include <string>

// A fresh home whose settings point the API nowhere, so the app's requests fail at once, with the
// network reported as `network` ("wifi", "none") for the app started from the test.
class OfflineHome : public kit::testing::TempHome {
protected:
    explicit OfflineHome(std::string network)
        : m_network(std::move(network))
    {
    }

    void SetUp() override
    {
        TempHome::SetUp();
        ASSERT_TRUE(kit::FileStore::writeAtomically(home() / "config" / "settings.json",
            R"({"apiBaseUrl": "http://127.0.0.1:9", "webBaseUrl": "http://127.0.0.1:9/NurriVideo"})"));
        ::setenv("NURRIVIDEO_NETWORK", m_network.c_str(), 1);
    }

    void TearDown() override
    {
        ::unsetenv("NURRIVIDEO_NETWORK");
        TempHome::TearDown();
    }

private:
    std::string m_network;
};
