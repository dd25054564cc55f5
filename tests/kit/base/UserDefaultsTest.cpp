/*
 * Checks UserDefaults, the process's property-list store in the case's home. Values of every kind
 * survive a write and a reload, and null or remove forgets a key. A damaged file is moved aside,
 * and concurrent sets lose nothing. A set returns without waiting on the file lock and is written
 * later. An unchanged set writes nothing, and keys set together land in the same write.
 * resetForTesting makes the next standard() read from the file, and synchronize writes pending
 * changes and reports whether that worked.
 */
#include "kit/base/UserDefaults.h"

#include "kit/base/Files.h"
#include "kit/base/PropertyList.h"
#include "tests/support/FreshProcess.h"

#include <atomic>
#include <thread>
#include <vector>

using kit::FileStore;
using kit::UserDefaults;
using kit::Value;

namespace {

class UserDefaultsTest : public kit::testing::FreshProcess {
protected:
    UserDefaults& defaults() { return UserDefaults::standard(); }
    std::filesystem::path file() { return home() / "config" / "defaults.plist"; }
};

} // namespace

TEST_F(UserDefaultsTest, KeepsEveryKindAcrossAReload)
{
    kit::Dictionary nested { { "ids", Value(kit::Array { Value(1), Value("2") }) } };
    // The entries cover a string, an integer, and 9007199254740993 (2^53 + 1), which a double
    // cannot hold exactly. They also include a double, a bool, data, a non-ASCII key with XML
    // special characters, and a nested dictionary holding an array.
    const std::pair<const char*, Value> entries[] = {
        { "deviceId", Value("6F1B0C2E-0000-4000-8000-000000000000") },
        { "count", Value(42) },
        { "big", Value(9007199254740993LL) },
        { "ratio", Value(0.5) },
        { "isFirst", Value(true) },
        { "blob", Value(kit::Data { 0, 1, 255 }) },
        { "名字", Value("中文 & <tag>") },
        { "nested", Value(nested) },
    };
    for (const auto& [key, value] : entries)
        defaults().set(key, value);
    EXPECT_EQ(defaults().path(), file());
    ASSERT_TRUE(defaults().synchronize());

    UserDefaults::resetForTesting();
    for (const auto& [key, value] : entries)
        EXPECT_EQ(defaults().value(key), value) << key;
    EXPECT_EQ(defaults().stringValue("deviceId"), "6F1B0C2E-0000-4000-8000-000000000000");
    // stringValue gives an empty string for a non-string value and does not convert 42.
    EXPECT_EQ(defaults().stringValue("count"), "");
    EXPECT_TRUE(defaults().value("absent").isNull());
    // The file is written as an XML property list.
    EXPECT_NE(FileStore::read(file()).bytes.find("<plist version=\"1.0\">"), std::string::npos);
}

TEST_F(UserDefaultsTest, RemovingAndSettingNullForgetTheKey)
{
    defaults().set("a", Value(1));
    defaults().set("b", Value(2));
    defaults().remove("a");
    // Setting a null Value forgets "b" just as remove forgot "a". Removing a key that was never
    // there is allowed.
    defaults().set("b", Value());
    defaults().remove("never there");
    UserDefaults::resetForTesting();
    EXPECT_TRUE(defaults().value("a").isNull());
    EXPECT_TRUE(defaults().value("b").isNull());
}

TEST_F(UserDefaultsTest, DamagedFileIsMovedAsideAndStartsEmpty)
{
    // Text that is not a property list and a property list whose root is a string both count as
    // damaged. Each file is moved aside, leaving nothing under its own name, and the store starts
    // empty.
    for (const char* contents :
        { "not a property list", "<?xml version=\"1.0\"?><plist version=\"1.0\"><string>x</string></plist>" }) {
        ASSERT_TRUE(FileStore::writeAtomically(file(), contents));
        UserDefaults::resetForTesting();
        EXPECT_EQ(FileStore::read(file()).status, FileStore::Status::Missing) << contents;
        EXPECT_TRUE(defaults().value("x").isNull());
    }
    int aside = 0;
    for (auto& entry : std::filesystem::directory_iterator(home() / "config"))
        aside += entry.path().filename().string().starts_with("defaults.plist.unreadable-");
    // One copy is moved aside per damaged form, so there are 2.
    EXPECT_EQ(aside, 2);
}

TEST_F(UserDefaultsTest, ManyThreadsWriteAndReadWithoutLosingAKey)
{
    // 6 threads × 15 keys make 90 distinct keys. Each thread reads its value back at once, and
    // after synchronize the file must hold all 90.
    constexpr int Threads = 6;
    constexpr int KeysEach = 15;
    std::vector<std::thread> threads;
    for (int t = 0; t < Threads; ++t) {
        threads.emplace_back([this, t] {
            for (int i = 0; i < KeysEach; ++i) {
                const std::string key
                    = std::string("k").append(std::to_string(t)).append("-").append(std::to_string(i));
                defaults().set(key, Value(i));
                EXPECT_EQ(defaults().value(key), Value(i));
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    ASSERT_TRUE(defaults().synchronize());

    auto stored = kit::PropertyList::read(FileStore::read(file()).bytes);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->count(), std::size_t(Threads * KeysEach));
}

// A set never waits on the disk: it returns while the file is locked by someone else, and the
// value reaches the file once the lock is free and the defaults are synchronized.
TEST_F(UserDefaultsTest, ASetReturnsAtOnceAndReachesTheFileWhenFlushed)
{
    defaults().set("before", Value(1));
    ASSERT_TRUE(defaults().synchronize());
    {
        // PathLock holds the file's lock for this block. set and stringValue still return at once
        // from memory, while the file read here lacks the key.
        kit::PathLock busy(file());
        defaults().set("isEvaluation", Value("1"));
        EXPECT_EQ(defaults().stringValue("isEvaluation"), "1");
        auto stored = kit::PropertyList::read(FileStore::read(file()).bytes);
        ASSERT_TRUE(stored);
        EXPECT_TRUE((*stored)["isEvaluation"].isNull()) << "the write waits for the lock, the set did not";
    }
    // Once the lock is free, synchronize writes the new key alongside the earlier one.
    ASSERT_TRUE(defaults().synchronize());
    auto stored = kit::PropertyList::read(FileStore::read(file()).bytes);
    ASSERT_TRUE(stored);
    EXPECT_EQ((*stored)["isEvaluation"], Value("1"));
    EXPECT_EQ((*stored)["before"], Value(1));
}

// Setting what is already stored writes nothing: the file is not replaced.
TEST_F(UserDefaultsTest, SettingTheSameValueAgainWritesNothing)
{
    defaults().set("a", Value("x"));
    ASSERT_TRUE(defaults().synchronize());
    auto written = std::filesystem::last_write_time(file());
    // The modification time is backdated by an hour so the check can tell whether synchronize
    // replaced the file. An identical set and the removal of an absent key must leave it
    // untouched.
    std::filesystem::last_write_time(file(), written - std::chrono::hours(1));
    defaults().set("a", Value("x"));
    defaults().remove("never there");
    ASSERT_TRUE(defaults().synchronize());
    EXPECT_EQ(std::filesystem::last_write_time(file()), written - std::chrono::hours(1));
}

// Keys set together reach the file together, however the background writes fall between the
// sets: every file written holds the same number under both keys.
TEST_F(UserDefaultsTest, KeysSetTogetherAreWrittenTogether)
{
    std::atomic<bool> done { false };
    std::atomic<int> mismatches { 0 };
    // The reader keeps synchronizing and reads the file while holding its lock. It counts every
    // file in which count and through differ.
    std::thread reader([&] {
        while (!done) {
            defaults().synchronize();
            kit::PathLock lock(file());
            auto stored = kit::PropertyList::read(FileStore::read(file()).bytes);
            if (stored && (*stored)["count"] != (*stored)["through"])
                ++mismatches;
        }
    });
    for (int i = 1; i <= 300; ++i)
        defaults().setValues({ { "count", Value(std::to_string(i)) }, { "through", Value(std::to_string(i)) } });
    done = true;
    reader.join();
    ASSERT_TRUE(defaults().synchronize());
    EXPECT_EQ(mismatches, 0);
    EXPECT_EQ(defaults().stringValue("through"), "300");

    // In one setValues call, the null removes "count" while "kept" is set.
    defaults().setValues({ { "count", Value() }, { "kept", Value(1) } });
    EXPECT_TRUE(defaults().value("count").isNull()) << "null removes";
    EXPECT_EQ(defaults().value("kept"), Value(1));
}
