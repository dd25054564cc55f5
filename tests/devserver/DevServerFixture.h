#pragma once

#include "devserver/DevServer.h"
#include "kit/base/Value.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <httplib.h>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace devserver::testing {

using Form = std::map<std::string, std::string>;

// A server on free ports with a temporary NURRIVIDEO_HOME, the real catalogue, a small media
// folder of known bytes and a stopped clock; and a client that signs forms and decrypts replies
// the way the app does.
class DevServerFixture : public ::testing::Test {
protected:
    static constexpr double StartTime = 1'434'000'000.0;

    void SetUp() override;
    void TearDown() override;

    // Posts a signed call (common keys, Sign) and decrypts the reply; null when it does not decrypt.
    kit::Value call(const std::string& endpoint, const std::string& method, Form own = {},
        const std::string& uid = "42");
    // Posts the form as it is.
    httplib::Result post(const std::string& endpoint, const Form& form);
    static Form signedForm(const std::string& method, Form own, const std::string& uid);
    // Base64, DES-CBC and JSON undone; nothing when any step fails.
    static std::optional<kit::Value> decrypt(const std::string& body);
    static std::optional<std::string> decryptText(const std::string& body);

    httplib::Client client() const;
    httplib::Client cloudClient() const;
    kit::Value lastLogEntry() const;
    // Bytes of a file the fixture wrote into the media folder.
    std::string mediaBytes(const std::string& name) const;

    std::shared_ptr<DevServer> m_server;
    std::filesystem::path m_home;
    std::filesystem::path m_media;
};

// The member at a dotted path ("Data.data.0.Name"); null when any step is missing.
const kit::Value& at(const kit::Value& value, const std::string& path);

} // namespace devserver::testing
