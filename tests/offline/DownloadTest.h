/*
 * Fixture for the download manager tests. RecordingDelegate receives both the manager's delegate
 * callbacks and its "mine" callbacks, turning each into a text entry in calls and its key in keys.
 * DownloadTest gives each case a temporary home and a fresh process state, binds the main loop to
 * this thread and forces the network to Wi-Fi. It then starts the record store, creates the
 * manager's queue and installs one shared delegate as both delegates. Its helpers build records,
 * run the main loop until a condition holds, and read the stored records and the finished and
 * partial files.
 */
#pragma once

#include "EpisodeServer.h"
#include "kit/base/AppFolders.h"
#include "kit/base/RunLoop.h"
#include "kit/net/ReachabilityMonitor.h"
#include "kit/net/ResumeValidators.h"
#include "src/offline/DownLoadManage.h"
#include "src/offline/DownloadRecords.h"
#include "src/store/KSBDownloadRecord.h"
#include "src/store/RecordFile.h"
#include "tests/support/MainLoopWait.h"
#include "tests/support/ProcessState.h"
#include "tests/support/RecordFiles.h"
#include "tests/support/TempHome.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

// Writes down every report of the download manager, in order: "before 7", "during 7", "after 7 0",
// "fail 7" (successive progress reports count once), with the figures of the first and the last
// progress report.
class RecordingDelegate : public DownLoadManageDelegate, public FailMineManageDelegate {
public:
    void BeforeDownLoadManageDownLoadingByUserInfoArray(const KSBDownloadKey& key) override { note("before", key); }
    void AfterDownLoadManageDownLoadingByUserInfoArray(const KSBDownloadKey& key, bool failFlag) override
    {
        note("after", key, failFlag ? " 1" : " 0");
    }
    void DuringDownLoadManageDownLoadingByUserInfoArray(const KSBDownloadKey& key, double progress, double current,
        double total, bool) override
    {
        // Back-to-back progress reports for the same id add only one entry, and the "first"
        // figures are taken only when that entry is added. For example, reports 0.1, 0.5 and 1 for
        // id 7 give a single "during 7" with firstProgress 0.1 and lastProgress 1.
        if (calls.empty() || calls.back() != "during " + DownloadKey::idText(key)) {
            note("during", key);
            firstProgress = progress;
            firstCurrent = current;
        }
        lastProgress = progress;
        lastCurrent = current;
        lastTotal = total;
    }
    void FailDownLoadManageDownLoadingByUserInfoArray(const KSBDownloadKey& key) override { note("fail", key); }
    void FailMineLoadingByUserInfoArray(const KSBDownloadKey& key) override { note("mine", key); }

    // An id counts as ended once an "after" or a "fail" entry for it has been recorded.
    bool ended(const std::string& id) const
    {
        for (const auto& call : calls) {
            if (call.starts_with("after " + id) || call == "fail " + id)
                return true;
        }
        return false;
    }

    std::vector<std::string> calls;
    std::vector<KSBDownloadKey> keys;
    // A value of -1 means no progress report has arrived yet.
    double firstProgress { -1 }, firstCurrent { -1 }, lastProgress { -1 }, lastCurrent { -1 }, lastTotal { -1 };

private:
    void note(const std::string& what, const KSBDownloadKey& key, const std::string& extra = "")
    {
        calls.push_back(what + " " + DownloadKey::idText(key) + extra);
        keys.push_back(key);
    }
};

// A download case: a fresh home, the main loop on this thread, the network on Wi-Fi, the manager
// reporting to a recording delegate, and a server of episodes.
class DownloadTest : public kit::testing::TempHome {
protected:
    void SetUp() override
    {
        TempHome::SetUp();
        startCase();
    }

    // What every case starts from; a case that resets the process state midway starts again here.
    void startCase()
    {
        // The manager is a process-wide singleton, so its state from an earlier case is cleared
        // before the main loop and the network override are set.
        kit::testing::resetProcessState();
        kit::RunLoop::main().bindToCurrentThread();
        kit::ReachabilityMonitor::setOverride(kit::NetworkStatus::WiFi);
        DownloadRecords::store().start();
        manager().createQuue();
        // The same shared object is passed to both setters, so every callback kind lands in one
        // ordered list.
        manager().setDelegate(delegate);
        manager().setMinedelegate(delegate);
    }

    void TearDown() override
    {
        kit::testing::resetProcessState();
        TempHome::TearDown();
    }

    static DownLoadManage& manager() { return DownLoadManage::DefaultManage(); }

    static kit::Value record(const std::string& id, const std::string& url, const std::string& movieId = "m1")
    {
        kit::Value record { kit::Dictionary {} };
        // The id text is converted with stoll and stored as an integer, so callers must pass
        // decimal text.
        record.set("Id", kit::Value(std::stoll(id)));
        record.set("movieId", movieId);
        record.set("Name", "片名");
        record.set("URLString", url);
        record.set("IsDownLoad", false);
        record.set("TotalNum", 2);
        return record;
    }

    // Runs the main loop until the condition holds (awaiting::mainLoopUntil).
    static bool waitFor(const std::function<bool()>& condition, awaiting::Caller where = {})
    {
        return awaiting::mainLoopUntil(condition, where);
    }
    bool waitForEnd(const std::string& id)
    {
        // Waiting for the store to go idle after the end means the record file reflects any writes
        // that came with that report.
        bool ended = waitFor([&] { return delegate->ended(id); });
        DownloadRecords::store().waitIdle();
        return ended;
    }

    static kit::Array storedRecords()
    {
        DownloadRecords::store().waitIdle();
        // Records are read from the store's file on disk, so a check sees only what was actually
        // written.
        return nv::testing::readRecordFile(DownloadRecords::store().path()).records;
    }
    static kit::Value stored(const std::string& id)
    {
        for (const kit::Value& record : storedRecords()) {
            // Comparing decimal text lets an integer Id such as 7 match the text "7".
            if (record["Id"].decimalText() == id)
                return record;
        }
        // If no record has that id, a null Value is returned.
        return {};
    }

    static std::filesystem::path finished(const std::string& id)
    {
        return kit::AppFolders::downloads() / (id + ".mp4");
    }
    static std::filesystem::path partial(const std::string& id)
    {
        return kit::AppFolders::downloadsTemp() / (id + ".mp4.temp");
    }
    static std::string fileBytes(const std::filesystem::path& path)
    {
        std::ifstream file(path, std::ios::binary);
        // A missing file cannot be opened, so this yields an empty string.
        return { std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>() };
    }
    static void writeFile(const std::filesystem::path& path, std::string_view bytes)
    {
        std::filesystem::create_directories(path.parent_path());
        // Any existing file at the path is overwritten, and missing parent folders are created
        // first.
        std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }

    // Bytes of an episode on disk as a run left them, with what its first answer said (the total).
    static void writePartial(const std::string& id, std::string_view bytes, std::int64_t total)
    {
        writeFile(partial(id), bytes);
        // Only the total is saved with the partial path; etag and lastModified are left empty.
        kit::ResumeValidators { .totalBytes = total, .etag = {}, .lastModified = {} }.save(partial(id));
    }

    // Each case makes a new delegate, held by shared_ptr, and startCase installs it.
    std::shared_ptr<RecordingDelegate> delegate { std::make_shared<RecordingDelegate>() };
    EpisodeServer server;
};
