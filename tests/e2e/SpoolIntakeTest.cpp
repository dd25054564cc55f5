// The app as a real process taking in messages from its push spool, killed at the worst moments,
// a second copy started on the same home, and what killed writes leave behind.
#include "ChildProcess.h"
#include "OfflineHome.h"
#include "kit/base/FileStore.h"
#include "kit/base/PropertyList.h"
#include "tests/support/Awaiting.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Nowhere to reach: the app's requests fail at once and leave the spool alone.
class SpoolIntake : public OfflineHome {
protected:
    SpoolIntake()
        : OfflineHome("none")
    {
    }

    fs::path spool() const { return home() / "push-spool"; }
    fs::path messages() const { return home() / "caches" / "Message.plist"; }

    void drop(int first, int count)
    {
        for (int i = first; i < first + count; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "%06d.json", i);
            std::string body = R"({"kind":"message","payload":{"content":{"data":{"title":"m-)" + std::to_string(i)
                + R"("}}}})";
            ASSERT_TRUE(kit::FileStore::writeAtomically(spool() / name, body));
        }
    }

    int waitingFiles() const
    {
        int count = 0;
        std::error_code error;
        for (fs::directory_iterator it(spool(), error), end; !error && it != end; it.increment(error))
            count += it->path().extension() == ".json" && !it->path().filename().string().starts_with(".");
        return count;
    }

    std::uintmax_t messagesSize() const
    {
        std::error_code error;
        auto size = fs::file_size(messages(), error);
        return error ? 0 : size;
    }

    // Titles stored, each with how often.
    std::map<std::string, int> storedTitles() const
    {
        std::map<std::string, int> titles;
        auto list = kit::PropertyList::read(kit::FileStore::read(messages()).bytes);
        for (std::size_t i = 0; list && i < list->count(); ++i)
            ++titles[(*list)[i]["title"].stringValue()];
        return titles;
    }

    // The unread count as the app last wrote it.
    std::string newsPage() const
    {
        auto defaults = kit::PropertyList::read(kit::FileStore::read(home() / "config" / "defaults.plist").bytes);
        return defaults ? (*defaults)["NewsPage"].stringValue() : std::string();
    }

    // A condition of the files the app writes (the app is another process), looked at again as
    // soon as one of its folders changes.
    bool waitFor(const std::function<bool()>& condition) const
    {
        return awaiting::watchUntil({ home(), spool(), home() / "caches", home() / "config" }, condition);
    }
};

// Killed just after a store, before its files are removed or its messages counted, the app finds
// them again at the next launch: nothing is lost, nothing kept twice, and the unread count comes to
// exactly the number of messages.
TEST_F(SpoolIntake, KillsDuringIntakeLoseNoMessageAndStoreOrCountNoneTwice)
{
    constexpr int kills = 20, perLaunch = 60;
    for (int round = 0; round < kills; ++round) {
        drop(round * perLaunch, perLaunch);
        const auto sizeBefore = messagesSize();
        Child app({ NV_APP_EXECUTABLE, "--headless" });
        ASSERT_TRUE(app.started());
        ASSERT_TRUE(waitFor([&] { return messagesSize() != sizeBefore; })) << "round " << round;
        app.kill();
    }
    Child app({ NV_APP_EXECUTABLE, "--headless" });
    const std::string total = std::to_string(kills * perLaunch);
    ASSERT_TRUE(waitFor([&] { return waitingFiles() == 0 && newsPage() == total; })) << "NewsPage " << newsPage();
    app.kill();

    auto titles = storedTitles();
    EXPECT_EQ(titles.size(), std::size_t(kills * perLaunch));
    for (const auto& [title, times] : titles)
        EXPECT_EQ(times, 1) << title;
}

TEST_F(SpoolIntake, ASecondCopyOnTheSameHomeIsRefused)
{
    Child first({ NV_APP_EXECUTABLE, "--headless" });
    ASSERT_TRUE(first.started());
    // The spool folder appears at the first look, long after the home was locked.
    ASSERT_TRUE(waitFor([&] { return fs::exists(spool()); }));
    Child second({ NV_APP_EXECUTABLE, "--headless" });
    EXPECT_EQ(second.wait(), 1);
    first.kill();
    Child third({ NV_APP_EXECUTABLE, "--headless" });
    drop(0, 1);
    EXPECT_TRUE(waitFor([&] { return waitingFiles() == 0; })) << "the home is free once its holder is gone";
}

// A write cut short by a kill leaves its temporary file beside the record file; the next launch
// removes those and nothing else.
TEST_F(SpoolIntake, ALaunchRemovesWhatCutWritesLeftBehind)
{
    const std::string settings = kit::FileStore::read(home() / "config" / "settings.json").bytes;
    std::vector<fs::path> leftovers;
    for (const char* name :
        { ".Message.plist.tmp-a1B2c3", ".locationMovie.plist.tmp-Q9x8Y7", ".history.plist.tmp-000001" })
        leftovers.push_back(home() / "caches" / name);
    leftovers.push_back(home() / "config" / ".settings.json.tmp-Zz0011");
    for (const auto& leftover : leftovers)
        ASSERT_TRUE(kit::FileStore::writeAtomically(leftover, std::string(4096, 'x')));

    Child app({ NV_APP_EXECUTABLE, "--headless" });
    ASSERT_TRUE(app.started());
    // The spool folder appears at the first look, after the launch has tidied up.
    ASSERT_TRUE(waitFor([&] { return fs::exists(spool()); }));
    for (const auto& leftover : leftovers)
        EXPECT_FALSE(fs::exists(leftover)) << leftover;
    EXPECT_EQ(kit::FileStore::read(home() / "config" / "settings.json").bytes, settings);
}

} // namespace
