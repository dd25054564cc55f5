/*
 * End-to-end tests of how the download manager handles network changes, quitting and a killed
 * process, against a local EpisodeServer. The fixture launches the shell app, installs an Outcomes
 * delegate that collects the ids of finished and failed downloads, and posts records through the
 * "SendUrl" notification. Results are read from the stored record file (after the store goes
 * idle), the partial files in the temp folder and the finished files' bytes. Network loss and
 * return come from ReachabilityMonitor overrides.
 */
#include "EpisodeServer.h"
#include "kit/base/AppFolders.h"
#include "kit/base/NotificationCenter.h"
#include "src/app/FLSideSlipViewController.h"
#include "src/offline/DownLoadManage.h"
#include "src/offline/DownloadRecords.h"
#include "src/personal/MineViewController.h"
#include "src/store/KSBDownloadRecord.h"
#include "src/store/KSBsharedManger.h"
#include "src/store/RecordFile.h"
#include "src/widgets/KSBBaseViewController.h"
#include "tests/app/ShellTest.h"
#include "tests/support/MainLoopWait.h"
#include "tests/support/RecordFiles.h"

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <fstream>
#include <spawn.h>
#include <sys/wait.h>

// The process environment, passed to posix_spawn so the helper process inherits it.
extern char** environ;

namespace {

namespace fs = std::filesystem;

// The app launched against a server of episodes; the manager's reports are counted by episode.
class NetworkPauseAndResume : public ShellTest {
protected:
    // Ignores the before and during reports and appends the episode id text of each finish or
    // failure, in the order reported.
    class Outcomes : public DownLoadManageDelegate {
    public:
        void BeforeDownLoadManageDownLoadingByUserInfoArray(const KSBDownloadKey&) override { }
        void AfterDownLoadManageDownLoadingByUserInfoArray(const KSBDownloadKey& key, bool) override
        {
            finished.push_back(DownloadKey::idText(key));
        }
        void DuringDownLoadManageDownLoadingByUserInfoArray(const KSBDownloadKey&, double, double, double,
            bool) override
        {
        }
        void FailDownLoadManageDownLoadingByUserInfoArray(const KSBDownloadKey& key) override
        {
            failed.push_back(DownloadKey::idText(key));
        }
        std::vector<std::string> finished;
        std::vector<std::string> failed;
    };

    void SetUp() override
    {
        ShellTest::SetUp();
        DownloadRecords::store().start();
    }

    // The delegate is installed right after launch, so reports sent before it are not counted.
    void launchWithOutcomes()
    {
        launch();
        DownLoadManage::DefaultManage().setDelegate(outcomes);
    }

    std::shared_ptr<MineViewController> personal() const
    {
        return std::dynamic_pointer_cast<MineViewController>(delegate->root()->leftViewController());
    }

    static kit::Value record(int id, const std::string& url)
    {
        kit::Value record { kit::Dictionary {} };
        record.set("Id", id);
        record.set("movieId", "m1");
        record.set("URLString", url);
        record.set("IsDownLoad", false);
        return record;
    }
    static void post(const kit::Value& record)
    {
        kit::NotificationCenter::defaultCenter().post("SendUrl", nullptr, record);
    }

    // Waits for the store's pending writes first, so the file read reflects every change made so
    // far.
    static kit::Array storedRecords()
    {
        DownloadRecords::store().waitIdle();
        return nv::testing::readRecordFile(DownloadRecords::store().path()).records;
    }
    static std::vector<bool> queuedFlags()
    {
        std::vector<bool> flags;
        for (const kit::Value& record : storedRecords())
            flags.push_back(record["IsDownLoad"].boolValue());
        return flags;
    }
    // The error_code overload returns static_cast<std::uintmax_t>(-1) for a missing file instead
    // of throwing, so polling can start before the file exists.
    static std::uintmax_t partialSize(int id)
    {
        std::error_code ignored;
        return fs::file_size(kit::AppFolders::downloadsTemp() / (std::to_string(id) + ".mp4.temp"), ignored);
    }
    // Reads the whole finished file in binary; a missing file gives an empty string.
    static std::string finishedBytes(int id)
    {
        std::ifstream file(kit::AppFolders::downloads() / (std::to_string(id) + ".mp4"), std::ios::binary);
        return { std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>() };
    }

    std::shared_ptr<Outcomes> outcomes { std::make_shared<Outcomes>() };
    EpisodeServer server;
};

// Episode 1 stalls at half of 400000 bytes. Losing the network fails all three and lists them for
// resuming, with none left queued in the file. WiFi then finishes all three, and episode 1
// continues from its partial file.
TEST_F(NetworkPauseAndResume, LostNetworkRemembersEveryTransferAndWiFiResumesThemFromTheirPartialFiles)
{
    launchWithOutcomes();
    post(record(1, server.url("/stops-midway/400000")));
    post(record(2, server.url("/episode/300000")));
    post(record(3, server.url("/episode/300000")));
    // Waits until episode 1's first 200000 bytes are on disk, so the network is lost in
    // mid-transfer.
    ASSERT_TRUE(waitFor([] { return partialSize(1) == 200000; }));

    kit::ReachabilityMonitor::setOverride(kit::NetworkStatus::None);
    ASSERT_TRUE(waitFor([&] { return outcomes->failed.size() == 3; }));
    EXPECT_EQ(personal()->recordCurrentLoad(), (std::vector<std::string> { "1", "2", "3" }));
    EXPECT_EQ(queuedFlags(), (std::vector<bool> { false, false, false }));
    EXPECT_EQ(KSBsharedManger::startManger().NetworkStatus(), KSBNetworkStatusNone);

    kit::ReachabilityMonitor::setOverride(kit::NetworkStatus::WiFi);
    ASSERT_TRUE(waitFor([&] { return outcomes->finished.size() == 3; }));
    EXPECT_EQ(outcomes->finished, (std::vector<std::string> { "1", "2", "3" }));
    EXPECT_TRUE(personal()->recordCurrentLoad().empty());
    EXPECT_EQ(finishedBytes(1), EpisodeServer::bytes(400000));
    auto requests = server.requests();
    // The resume asks from byte 200000, the partial file's size, and the 206 reply supplies the
    // last 200000 bytes.
    EXPECT_NE(std::find(requests.begin(), requests.end(), "/stops-midway/400000 bytes=200000-"), requests.end());
    for (const kit::Value& stored : storedRecords())
        EXPECT_EQ(stored["IsFail"].stringValue(), "Success");
}

TEST_F(NetworkPauseAndResume, CellularPausesOnlyWithTheWiFiOnlySetting)
{
    // Runs once with the WiFi-only setting on and once with it off. startOver and removing the
    // caches reset the app between runs. Assigning {} empties the same Outcomes object, so the
    // delegate pointer stays valid.
    for (bool onlyOnWiFi : { true, false }) {
        SCOPED_TRACE(onlyOnWiFi);
        KSBBaseViewController::setIsWiFi(onlyOnWiFi);
        launchWithOutcomes();
        post(record(1, server.url("/stops-midway/400000")));
        post(record(2, server.url("/episode/300000")));
        ASSERT_TRUE(waitFor([] { return partialSize(1) == 200000; }));
        kit::ReachabilityMonitor::setOverride(kit::NetworkStatus::Cellular);
        if (onlyOnWiFi) {
            ASSERT_TRUE(waitFor([&] { return outcomes->failed.size() == 2; }));
            EXPECT_TRUE(personal()->recordCurrentLoad().empty()) << "marked failed, not remembered";
            for (const kit::Value& stored : storedRecords()) {
                EXPECT_EQ(stored["IsFail"].stringValue(), "Fail");
                EXPECT_FALSE(stored["IsDownLoad"].boolValue());
            }
        } else {
            ASSERT_TRUE(
                waitFor([&] { return KSBsharedManger::startManger().NetworkStatus() == KSBNetworkStatusCellular; }));
            auto queue = DownLoadManage::DefaultManage().netWorkQueue();
            EXPECT_EQ(queue->transfers().size(), 2u) << "transfers go on over cellular";
            EXPECT_TRUE(outcomes->failed.empty());
        }
        // The transfers stop before their files go.
        startOver();
        fs::remove_all(kit::AppFolders::caches());
        *outcomes = {};
    }
}

TEST_F(NetworkPauseAndResume, QuittingDuringTheLaunchResumeLeavesNoRecordQueued)
{
    kit::Array records;
    for (int id = 1; id <= 300; ++id)
        records.push_back(record(id, server.url("/missing")));
    // 300 records, all pointing at the 404 route, are written before launch, so the launch itself
    // resumes them.
    ASSERT_TRUE(nv::testing::changeRecordFile(DownloadRecords::store().path(),
        RecordFile::WhenDamaged::MoveAsideAndStart, [&](kit::Array& list) {
            list = records;
            return true;
        }));
    std::atomic<int> posted { 0 };
    auto observation = kit::NotificationCenter::defaultCenter().addObserver("SendUrl", nullptr,
        [&](const kit::Notification&) { ++posted; });
    launch();
    // Quits as soon as the first resumed record is posted. The global queue, the main loop and the
    // store are then drained, so every write the quit caused is in the file before it is read.
    ASSERT_TRUE(waitFor([&] { return posted > 0; }));
    app().terminate();
    kit::DispatchQueue::global().waitIdle();
    loop().runPending();
    DownloadRecords::store().waitIdle();
    auto stored = nv::testing::readRecordFile(DownloadRecords::store().path()).records;
    ASSERT_EQ(stored.size(), 300u);
    for (const kit::Value& record : stored)
        ASSERT_FALSE(record["IsDownLoad"].boolValue()) << record["Id"].decimalText();
}

TEST_F(NetworkPauseAndResume, AnEpisodeKilledMidDownloadResumesAtTheNextLaunchOnWiFiByteForByte)
{
    // The helper gets the home folder, episode id "5" and a URL that stalls at 300000 of 600000
    // bytes.
    std::vector<std::string> arguments { NV_OFFLINE_DOWNLOAD_HELPER, home().string(), "5",
        server.url("/stops-midway/600000") };
    std::vector<char*> argv;
    for (auto& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t helper = 0;
    ASSERT_EQ(::posix_spawn(&helper, argv[0], nullptr, nullptr, argv.data(), environ), 0);
    // Killed once its record is stored (a write of its own, beside the transfer) and half the
    // episode has come.
    bool reachedMidway = waitFor([] {
        return partialSize(5) == 300000
            && nv::testing::readRecordFile(DownloadRecords::store().path()).records.size() == 1;
    });
    ::kill(helper, SIGKILL);
    ::waitpid(helper, nullptr, 0);
    ASSERT_TRUE(reachedMidway);

    // The next launch resumes episode 5 from its 300000-byte partial file, so the last request
    // asks for "bytes=300000-" and the finished file matches the full pattern.
    launchWithOutcomes();
    ASSERT_TRUE(waitFor([&] { return outcomes->finished.size() == 1; }));
    EXPECT_EQ(finishedBytes(5), EpisodeServer::bytes(600000));
    EXPECT_EQ(server.requests().back(), "/stops-midway/600000 bytes=300000-");
    EXPECT_EQ(storedRecords()[0]["IsFail"].stringValue(), "Success");
}

} // namespace
