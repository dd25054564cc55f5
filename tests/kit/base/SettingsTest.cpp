/*
 * Checks the process-wide Settings store, a JSON file in the case's home. A missing file is
 * written with defaults at mode 0600. A damaged file is moved aside under an "unreadable-" name
 * and defaults are used. Values that fail their key's check read as missing, and set persists only
 * values that pass. SetUp loads Settings before each case, and the helpers replace the file and
 * call reload so Settings rereads it.
 */
#include "kit/base/Settings.h"

#include "kit/base/Files.h"
#include "kit/base/Text.h"
#include "tests/support/FreshProcess.h"

#include <regex>
#include <sys/stat.h>

using kit::FileStore;
using kit::Settings;

namespace {

class SettingsTest : public kit::testing::FreshProcess {
protected:
    void SetUp() override
    {
        FreshProcess::SetUp();
        settings(); // read from the case's home, which writes the file with its defaults
    }

    Settings& settings() { return Settings::shared(); }
    std::filesystem::path file() { return home() / "config" / "settings.json"; }

    unsigned mode()
    {
        struct stat info { };
        // Returns the file's permission bits, or 0 if stat fails, so a missing file never matches
        // 0600.
        return ::stat(file().c_str(), &info) == 0 ? info.st_mode & 0777 : 0;
    }

    void replaceFile(const std::string& contents)
    {
        // ASSERT_TRUE in a void helper returns only from the helper, so the case goes on after a
        // failed write.
        ASSERT_TRUE(FileStore::writeAtomically(file(), contents));
        settings().reload();
    }

    // Counts the damaged copies moved aside in the config directory.
    int filesAside()
    {
        int count = 0;
        for (auto& entry : std::filesystem::directory_iterator(home() / "config"))
            count += entry.path().filename().string().starts_with("settings.json.unreadable-");
        return count;
    }
};

} // namespace

TEST_F(SettingsTest, MissingFileIsWrittenWithDefaultsThatPointAtTheDevserver)
{
    EXPECT_EQ(settings().path(), file());
    EXPECT_EQ(mode(), 0600u);
    // The three base URLs share one local server. The stored reply key is 12 characters whose
    // decoded bytes are the 8 that replyKeyBytes returns, and the cloud prefix is 21 UTF-16 units
    // long.
    EXPECT_EQ(settings().apiBaseUrl(), "http://127.0.0.1:8800");
    EXPECT_EQ(settings().webBaseUrl(), "http://127.0.0.1:8800/NurriVideo");
    EXPECT_EQ(settings().downloadProxyBaseUrl(), "http://127.0.0.1:8800");
    EXPECT_EQ(settings().replyKey().size(), 12u);
    EXPECT_EQ(settings().replyKeyBytes(), "nurrivid");
    EXPECT_EQ(settings().replyIvBytes(), "12345678");
    EXPECT_EQ(kit::Text::utf16Length(settings().cloudVideoPrefix()), 21u);
    EXPECT_TRUE(settings().cloudVideoPrefix().starts_with("http://"));
    EXPECT_TRUE(std::regex_match(settings().analyticsKey(), std::regex("[0-9a-f]{24}")));
    EXPECT_TRUE(std::regex_match(settings().adKey(), std::regex("[0-9a-f]{32}")));
    EXPECT_NE(FileStore::read(file()).bytes.find("\"packageName\": \"com.nurrivideo.app\""), std::string::npos);
}

TEST_F(SettingsTest, DamagedFileIsMovedAsideAndDefaultsUsed)
{
    // The damaged forms are text that is not JSON, a JSON array, a bare string, cut-off JSON, and
    // bytes that are not UTF-8. Each is moved aside under its own name, so the count rises by one
    // per form, and defaults and mode 0600 come back each time.
    const char* damaged[] = { "not json", "[\"apiBaseUrl\"]", "\"text\"", "{\"apiBaseUrl\": ", "\xff\xfe{}" };
    int aside = 0;
    for (const char* contents : damaged) {
        replaceFile(contents);
        EXPECT_EQ(filesAside(), ++aside) << contents;
        EXPECT_EQ(settings().apiBaseUrl(), "http://127.0.0.1:8800");
        EXPECT_EQ(mode(), 0600u);
    }
}

TEST_F(SettingsTest, ValuesThatDoNotFitTheirKeyCountAsMissing)
{
    // Only apiBaseUrl fits. The number, the reply key and the cloud prefix fall back to their
    // defaults. An unknown key is kept, and a key that was never set reads as empty; none of this
    // moves the file aside.
    replaceFile(R"({"apiBaseUrl": "http://10.0.0.2:9000", "webBaseUrl": 12, "replyKey": "c2hvcnQ=",
                   "cloudVideoPrefix": "http://too.short", "custom": "kept"})");
    EXPECT_EQ(filesAside(), 0);
    EXPECT_EQ(settings().apiBaseUrl(), "http://10.0.0.2:9000");
    EXPECT_EQ(settings().webBaseUrl(), "http://127.0.0.1:8800/NurriVideo");
    EXPECT_EQ(settings().replyKeyBytes(), "nurrivid");
    EXPECT_EQ(settings().cloudVideoPrefix(), "http://127.0.0.1:8801");
    EXPECT_EQ(settings().get("custom"), "kept");
    EXPECT_EQ(settings().get("unknown"), "");
}

// Files written before the share service took the analytics key still carry a share key.
TEST_F(SettingsTest, AFileWithTheRetiredShareKeyStaysReadable)
{
    // The file carries the retired key next to analyticsKey and is still read whole, without being
    // moved aside.
    replaceFile(R"({"shareKey": "9d0b8eab35ea7e6cb141ec0a38d4d794", "analyticsKey": "0123456789abcdef01234567"})");
    EXPECT_EQ(filesAside(), 0);
    EXPECT_EQ(settings().analyticsKey(), "0123456789abcdef01234567");
}

TEST_F(SettingsTest, SetPersistsOnlyFittingValues)
{
    EXPECT_TRUE(settings().set("apiBaseUrl", "http://127.0.0.1:9911"));
    EXPECT_TRUE(settings().set("replyKey", "c2VjcmV0ISE="));
    EXPECT_TRUE(settings().set("custom", "值"));
    // set returns false and stores nothing for a replyIv that does not fit, a cloud prefix with a
    // trailing slash or a six-digit port, and a custom value that is not valid UTF-8. The reload
    // shows only the accepted values were persisted.
    EXPECT_FALSE(settings().set("replyIv", "MTIz"));
    EXPECT_FALSE(settings().set("cloudVideoPrefix", "http://127.0.0.1:8801/"));
    EXPECT_FALSE(settings().set("cloudVideoPrefix", "http://127.0.0.1:188010"));
    EXPECT_FALSE(settings().set("custom", "\xff"));
    // The local server's cloud host on a 5-digit port.
    EXPECT_TRUE(settings().set("cloudVideoPrefix", "http://127.0.0.1:18801"));

    settings().reload();
    EXPECT_EQ(settings().apiBaseUrl(), "http://127.0.0.1:9911");
    EXPECT_EQ(settings().replyKeyBytes(), "secret!!");
    EXPECT_EQ(settings().replyIvBytes(), "12345678");
    EXPECT_EQ(settings().cloudVideoPrefix(), "http://127.0.0.1:18801");
    EXPECT_EQ(settings().get("custom"), "值");
    EXPECT_EQ(mode(), 0600u);
}

TEST_F(SettingsTest, LoosenedFileModeIsTightenedOnLoad)
{
    // The file is loosened to 0644, and reload puts it back to 0600.
    ASSERT_EQ(::chmod(file().c_str(), 0644), 0);
    settings().reload();
    EXPECT_EQ(mode(), 0600u);
}
