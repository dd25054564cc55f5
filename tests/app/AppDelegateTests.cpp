#include "kit/base/AppFolders.h"
#include "kit/base/FileStore.h"
#include "kit/base/NotificationCenter.h"
#include "kit/base/PropertyList.h"
#include "kit/base/RunLoop.h"
#include "kit/base/Settings.h"
#include "kit/base/UserDefaults.h"
#include "kit/media/MediaPlayer.h"
#include "kit/services/AnalyticsService.h"
#include "kit/services/PushService.h"
#include "kit/services/RefreshControl.h"
#include "kit/services/ShareService.h"
#include "kit/ui/Application.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Toast.h"
#include "src/app/FLSideSlipViewController.h"
#include "src/app/MainTabBarController.h"
#include "src/browse/RecommendViewController.h"
#include "src/browse/RegistrationSettings.h"
#include "src/offline/DownLoadManage.h"
#include "src/offline/DownloadRecords.h"
#include "src/personal/MineViewController.h"
#include "src/store/AppDefaults.h"
#include "src/store/KSBDownloadRecord.h"
#include "src/store/KSBHistoryRecord.h"
#include "src/store/KSBsharedManger.h"
#include "src/store/RecordFile.h"
#include "src/store/RecordStore.h"
#include "tests/app/ShellTest.h"
#include "tests/support/DiskFaults.h"
#include "tests/support/GateWatchdog.h"
#include "tests/support/MainLoopWait.h"
#include "tests/support/RecordFiles.h"

#include <mutex>
#include <thread>

namespace {

std::filesystem::path downloadRecords()
{
    return kit::AppFolders::caches() / std::string(KSBDownloadRecord::fileName);
}

kit::Value downloadRecord(kit::Value id, bool queued)
{
    kit::Value record { kit::Dictionary {} };
    record.set("Id", std::move(id));
    record.set("movieId", "m1");
    record.set("URLString", "http://127.0.0.1:9/e.mp4");
    record.set("IsDownLoad", queued);
    return record;
}

// The download list as the app's own writers leave it, written.
void writeRecords(const kit::Array& records)
{
    RecordStore& store = DownloadRecords::store();
    store.start();
    ASSERT_TRUE(store.change({ .edit =
                                   [records](RecordList& list) {
                                       list = RecordList(records);
                                       return true;
                                   },
        .whenDamaged = RecordFile::WhenDamaged::MoveAsideAndStart }));
    store.waitIdle();
}

// What reached "SendUrl": the record and whether it came on the main thread.
class SendUrlLog {
public:
    SendUrlLog()
        : m_observation(kit::NotificationCenter::defaultCenter().addObserver("SendUrl", nullptr,
            [this](const kit::Notification& n) {
                std::lock_guard lock(m_mutex);
                m_records.push_back(n.object);
                m_onMain.push_back(kit::RunLoop::main().isMainThread());
            }))
    {
    }
    std::vector<std::string> ids() const
    {
        std::lock_guard lock(m_mutex);
        std::vector<std::string> ids;
        for (auto& record : m_records)
            ids.push_back(record["Id"].decimalText());
        return ids;
    }
    bool anyQueuedOrOnMain() const
    {
        std::lock_guard lock(m_mutex);
        for (size_t i = 0; i < m_records.size(); ++i)
            if (m_records[i]["IsDownLoad"].boolValue() || m_onMain[i])
                return true;
        return false;
    }

private:
    mutable std::mutex m_mutex;
    std::vector<kit::Value> m_records;
    std::vector<bool> m_onMain;
    kit::NotificationCenter::Observation m_observation;
};

// A page in every network slot, writing down what it is told.
class NetPage : public KSBNetDelegateRecommend,
                public KSBNetDelegateClass,
                public KSBNetDelegateRecently,
                public KSBNetDelegateMine,
                public KSBBacktoApplicationsDelegate {
public:
    NetPage(std::string name, std::vector<std::string>& log)
        : m_name(std::move(name))
        , m_log(log)
    {
    }
    void updateNet(KSBNetworkStatus status) override { m_log.push_back(m_name + ":" + std::to_string(status)); }
    void backApplication() override { m_log.push_back(m_name + ":back"); }
    void OutApplication() override { m_log.push_back(m_name + ":out"); }

private:
    std::string m_name;
    std::vector<std::string>& m_log;
};

using AppLaunch = ShellTest;

TEST_F(AppLaunch, BuildsTheShellIntoTheDrawerWithThePersonalPageOnTheLeft)
{
    launch();
    auto root = delegate->root();
    ASSERT_TRUE(root);
    EXPECT_EQ(window->rootViewController(), root);
    EXPECT_TRUE(window->isKeyWindow());
    EXPECT_EQ(root->rootViewController(), delegate->main());
    EXPECT_DOUBLE_EQ(root->leftDistance(), 240);
    EXPECT_EQ(root->animationType(), FLSideSlipViewController::kAnimationSlide);
    EXPECT_FALSE(root->canSlideInPush());
    EXPECT_DOUBLE_EQ(root->scaleSize(), 1);

    auto personal = std::dynamic_pointer_cast<MineViewController>(root->leftViewController());
    ASSERT_TRUE(personal);
    EXPECT_TRUE(personal->isViewLoaded());
    EXPECT_EQ(std::dynamic_pointer_cast<MineViewController>(delegate->Kdelegate()), personal);
    EXPECT_EQ(std::dynamic_pointer_cast<MineViewController>(delegate->KNetdelegateMine()), personal);
    EXPECT_TRUE(DownLoadManage::DefaultManage().netWorkQueue());
    EXPECT_TRUE(delegate->KNetdelegateRecommend()) << "the home tab is on screen";
    EXPECT_FALSE(delegate->KNetdelegateClass()) << "the category tab has not been shown";
    EXPECT_FALSE(delegate->KBackAppDelegate());

    EXPECT_TRUE(kit::AnalyticsService::shared().isStarted());
    EXPECT_EQ(kit::AnalyticsService::shared().reportPolicy(), kit::AnalyticsService::ReportPolicy::Batch);
    auto& push = kit::PushService::shared();
    using Types = kit::PushService::Types;
    EXPECT_EQ(push.registeredTypes(), Types::Badge | Types::Sound | Types::Alert);
    EXPECT_TRUE(push.isStarted());
    EXPECT_TRUE(awaiting::mainLoopUntil([&push] { return push.deviceToken().has_value(); }))
        << "the token came back to the service";
    EXPECT_EQ(KSBsharedManger::startManger().NetworkStatus(), KSBNetworkStatusWiFi);
}

// With every sync of the disk held, the launch and the registration's settings neither sync nor
// wait on the main thread: the launch finishes, the token reaches the app, the settings read back,
// and their files are written once the disk lets them.
TEST_F(AppLaunch, TheLaunchWritesItsFilesOffTheMainThread)
{
    namespace DiskFaults = kit::testing::DiskFaults;
    struct HeldSyncs {
        HeldSyncs()
        {
            DiskFaults::watchThread(std::this_thread::get_id());
            DiskFaults::closeSyncGate();
        }
        ~HeldSyncs()
        {
            DiskFaults::openSyncGate();
            DiskFaults::watchThread({});
        }
    } held;
    const auto token = kit::AppFolders::config() / "push-token";
    const auto defaults = kit::AppFolders::config() / "defaults.plist";

    launch();
    auto& push = kit::PushService::shared();
    ASSERT_TRUE(awaiting::mainLoopUntil([&push] { return push.deviceToken().has_value(); }));
    RegistrationSettings::store(kit::Dictionary { { "Uid", "10044" }, { "ShareUrl", "http://share.example/" } });
    EXPECT_EQ(kit::UserDefaults::standard().stringValue(DefaultsKey::uid), "10044");
    ASSERT_TRUE(DiskFaults::waitForHeldSync());
    EXPECT_EQ(DiskFaults::syncsOnWatchedThread(), 0);
    EXPECT_FALSE(std::filesystem::exists(token)) << "kept only once the disk has it";

    DiskFaults::openSyncGate();
    ASSERT_TRUE(awaiting::mainLoopUntil([&] {
        auto kept = kit::FileStore::read(token).bytes;
        auto stored = kit::PropertyList::read(kit::FileStore::read(defaults).bytes);
        return kit::Data(kept.begin(), kept.end()) == *push.deviceToken() && stored
            && (*stored)[DefaultsKey::uid] == kit::Value("10044");
    }));
    EXPECT_EQ(DiskFaults::syncsOnWatchedThread(), 0);
}

// The launch has the download list read off the main thread; with the disk slow to give it, the
// launch and the pages' first look at the list wait for none of it, and the file is read once: the
// main thread finds no records until the read lands, and is told when it has.
TEST_F(AppLaunch, TheLaunchNeverWaitsForTheRecordsBeingReadOffTheMainThread)
{
    namespace DiskFaults = kit::testing::DiskFaults;
    ASSERT_TRUE(kit::FileStore::writeAtomically(downloadRecords(),
        kit::PropertyList::writeXml(kit::Value(kit::Array { downloadRecord(1, false), downloadRecord(2, false) }))));
    DiskFaults::HeldReads held(downloadRecords());
    int told = 0;
    auto observation = DownloadRecords::store().onRead([&] { ++told; });

    bool readHeld = false;
    std::size_t shown = 0;
    EXPECT_TRUE(kit::testing::endsWhileHeld(
        [&] {
            launch();
            readHeld = DiskFaults::waitForHeld(DiskFaults::FileStep::Read);
            shown = DownloadRecords::store().records()->size();
        },
        [] { DiskFaults::openGate(DiskFaults::FileStep::Read); }))
        << "the main thread waited for the read off the main thread";
    EXPECT_TRUE(readHeld);
    EXPECT_EQ(shown, 0u);

    DiskFaults::openGate(DiskFaults::FileStep::Read);
    ASSERT_TRUE(waitFor([&] { return told > 0; }));
    EXPECT_EQ(DownloadRecords::store().records()->size(), 2u);
}

// A quit while the launch still reads a long download list (held at the disk) waits for none of it.
// The launch's resume waits on no thread of the global queue meanwhile (the pool's few threads are
// for work that ends); the quit returns with the read still held; the history, read before the
// list, takes the play page's change at once and the quit writes it. The list stays as it was, unread and
// unwritten, for the next launch to mark.
TEST_F(AppLaunch, AQuitDuringTheDownloadListsReadWaitsForNoneOfItAndWritesTheHistory)
{
    namespace DiskFaults = kit::testing::DiskFaults;
    ASSERT_TRUE(kit::FileStore::writeAtomically(downloadRecords(),
        kit::PropertyList::writeXml(kit::Value(kit::Array { downloadRecord(1, true) }))));
    const auto before = kit::FileStore::stampOf(downloadRecords());
    RecordStore& history = RecordStore::at(kit::AppFolders::caches() / std::string(KSBHistoryRecord::fileName));
    DiskFaults::HeldReads held(downloadRecords());
    launch();
    ASSERT_TRUE(DiskFaults::waitForHeld(DiskFaults::FileStep::Read));
    EXPECT_TRUE(history.change({ .edit = [](RecordList& records) {
        records.push_back(downloadRecord(7, false));
        return true;
    } }));

    auto openGate = [] { DiskFaults::openGate(DiskFaults::FileStep::Read); };
    EXPECT_TRUE(kit::testing::endsWhileHeld([] { kit::DispatchQueue::global().waitIdle(); }, openGate))
        << "the launch's resume held a thread of the global queue for the read";
    EXPECT_TRUE(kit::testing::endsWhileHeld([] { app().terminate(); }, openGate))
        << "the quit waited for the download list's read";
    auto written = RecordFile::read(history.path()); // the quit waited for its write
    ASSERT_EQ(written.records.size(), 1u);
    EXPECT_EQ(written.records[0]["Id"].decimalText(), "7");

    openGate();
    DownloadRecords::store().waitIdle();
    kit::DispatchQueue::global().waitIdle();
    EXPECT_EQ(DownloadRecords::store().writeCount(), 0u);
    EXPECT_EQ(kit::FileStore::stampOf(downloadRecords()), before);
}

// A launch and a quit that change nothing (every record marked not queued already, no network to
// resume on) write nothing: the record file stays the one read.
TEST_F(AppLaunch, ALaunchAndAQuitThatChangeNothingWriteNothing)
{
    kit::ReachabilityMonitor::setOverride(kit::NetworkStatus::None);
    ASSERT_TRUE(kit::FileStore::writeAtomically(downloadRecords(),
        kit::PropertyList::writeXml(kit::Value(kit::Array { downloadRecord(1, false), downloadRecord(2, false) }))));
    const auto before = kit::FileStore::stampOf(downloadRecords());
    launch();
    DownloadRecords::store().waitIdle();
    kit::DispatchQueue::global().waitIdle();
    app().terminate();
    EXPECT_EQ(DownloadRecords::store().writeCount(), 0u);
    EXPECT_EQ(kit::FileStore::stampOf(downloadRecords()), before);
}

// Record files the disk refuses (full): one toast, in a download's words for a full disk, for a run
// of failures however many files and retries it takes; the changes land once there is room, with no
// further change to carry them; a later run of failures is told again.
TEST_F(AppLaunch, RecordFilesTheDiskRefusesAreToldOncePerRunAndWrittenOnceThereIsRoom)
{
    namespace DiskFaults = kit::testing::DiskFaults;
    launch();
    auto& toast = *kit::Toast::shared();
    toast.hide();
    const auto history = kit::AppFolders::caches() / std::string(KSBHistoryRecord::fileName);
    auto add = [](const std::filesystem::path& path, long id) {
        return RecordStore::at(path).change({ .edit = [id](RecordList& records) {
            records.push_back(downloadRecord(id, false));
            return true;
        } });
    };

    DiskFaults::limitSpace(kit::AppFolders::caches(), 0);
    ASSERT_TRUE(add(downloadRecords(), 1));
    ASSERT_TRUE(add(history, 1));
    ASSERT_TRUE(driver.advance(0.1));
    EXPECT_TRUE(toast.isShowing());
    EXPECT_EQ(toast.text(), "存储空间不足。");
    EXPECT_FALSE(toast.isSuccess());
    toast.hide();
    ASSERT_TRUE(add(downloadRecords(), 2));
    for (int retry = 0; retry < 3; ++retry)
        ASSERT_TRUE(driver.advance(RecordStore::kWriteInterval));
    EXPECT_FALSE(toast.isShowing()) << "one toast for the run of failures of both files";
    EXPECT_FALSE(std::filesystem::exists(downloadRecords()));

    DiskFaults::unlimitSpace();
    ASSERT_TRUE(driver.advance(RecordStore::kWriteInterval));
    EXPECT_EQ(RecordFile::read(downloadRecords()).records.size(), 2u);
    EXPECT_EQ(RecordFile::read(history).records.size(), 1u);

    DiskFaults::limitSpace(kit::AppFolders::caches(), 0);
    ASSERT_TRUE(add(history, 2));
    ASSERT_TRUE(driver.advance(RecordStore::kWriteInterval));
    EXPECT_TRUE(toast.isShowing()) << "a new run of failures is told again";
    DiskFaults::unlimitSpace();
}

TEST_F(AppLaunch, TheSharePlatformsTakeTheStoredShareLinkElseTheBuiltInOne)
{
    for (bool stored : { false, true }) {
        if (stored)
            kit::UserDefaults::standard().set("ShareUrl", "http://127.0.0.1:9/share");
        launch();
        std::string expected = stored ? "http://127.0.0.1:9/share" : kit::Settings::shared().get("shareLinkUrl");
        for (auto platform : { kit::ShareService::Platform::QQ, kit::ShareService::Platform::WeChat }) {
            auto setup = kit::ShareService::shared().platformSetup(platform);
            ASSERT_TRUE(setup);
            EXPECT_EQ(setup->linkUrl, expected);
            EXPECT_FALSE(setup->appId.empty());
        }
        EXPECT_TRUE(kit::ShareService::shared().hasAppKey());
        startOver();
    }
}

TEST_F(AppLaunch, OnWiFiTheResumePostsFromABackgroundThreadEveryRecordWithoutItsFile)
{
    struct Case {
        kit::NetworkStatus network;
        std::vector<std::string> posted;
    };
    for (Case c : { Case { kit::NetworkStatus::WiFi, { "1", "3" } }, Case { kit::NetworkStatus::Cellular, {} },
             Case { kit::NetworkStatus::None, {} } }) {
        SCOPED_TRACE(kit::networkStatusName(c.network));
        kit::ReachabilityMonitor::setOverride(c.network);
        writeRecords({ downloadRecord(1, true), downloadRecord(2, true), downloadRecord("../x", true),
            downloadRecord("3", false) });
        ASSERT_TRUE(kit::FileStore::writeAtomically(kit::AppFolders::downloads() / "2.mp4", "video"));
        SendUrlLog log;
        launch();
        DownloadRecords::store().waitIdle();
        kit::DispatchQueue::global().waitIdle();
        EXPECT_EQ(log.ids(), c.posted);
        // Marked not queued before the resume read them, and posted off the main thread.
        EXPECT_FALSE(log.anyQueuedOrOnMain());
        startOver();
    }
}

// A transfer that ended as the app quit leaves its file in place and its record without "Success"
// (the quit takes no change after it): the next launch marks it finished. A file too short to be an
// episode, or none, leaves the record as it was.
TEST_F(AppLaunch, TheLaunchMarksARecordWhoseFileIsInPlaceFinished)
{
    auto failed = downloadRecord(1, true);
    failed.set("IsFail", "Fail");
    writeRecords({ failed, downloadRecord(2, true), downloadRecord(3, true) });
    ASSERT_TRUE(kit::FileStore::writeAtomically(kit::AppFolders::downloads() / "1.mp4", std::string(4000, 'v')));
    ASSERT_TRUE(kit::FileStore::writeAtomically(kit::AppFolders::downloads() / "3.mp4", "short"));
    launch();
    kit::DispatchQueue::global().waitIdle();
    auto stored = nv::testing::readRecordFile(downloadRecords());
    ASSERT_EQ(stored.records.size(), 3u);
    EXPECT_EQ(stored.records[0]["IsFail"].stringValue(), "Success");
    EXPECT_TRUE(stored.records[1]["IsFail"].isNull());
    EXPECT_TRUE(stored.records[2]["IsFail"].isNull());
}

TEST_F(AppLaunch, ThePersonalPageStoresEveryPostedRecordAsQueued)
{
    launch();
    kit::Value record = downloadRecord(42, false);
    record.set("Name", "片名");
    kit::NotificationCenter::defaultCenter().post("SendUrl", nullptr, record);
    kit::NotificationCenter::defaultCenter().post("SendUrl", nullptr, record);
    loop().runPending(); // the intake takes the records of a pass of the main loop together
    DownloadRecords::store().waitIdle();
    auto stored = nv::testing::readRecordFile(downloadRecords());
    ASSERT_EQ(stored.records.size(), 1u);
    EXPECT_TRUE(stored.records[0]["IsDownLoad"].boolValue());
    EXPECT_EQ(stored.records[0]["Name"].stringValue(), "片名");
    EXPECT_FALSE(record["IsDownLoad"].boolValue()) << "the poster's record is left as it was";
}

TEST_F(AppLaunch, TheDownloadQueueIsMadeOnceWhateverThreadsAsk)
{
    std::vector<std::shared_ptr<kit::FileDownloader>> seen(8);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < seen.size(); ++i) {
        threads.emplace_back([&seen, i] {
            DownLoadManage::DefaultManage().createQuue();
            seen[i] = DownLoadManage::DefaultManage().netWorkQueue();
        });
    }
    for (auto& thread : threads)
        thread.join();
    for (auto& queue : seen)
        EXPECT_EQ(queue, DownLoadManage::DefaultManage().netWorkQueue());
}

TEST_F(AppLaunch, NetworkReportsAreStoredAndReachTheThreeSlotsInOrder)
{
    launch();
    std::vector<std::string> log;
    auto recommend = std::make_shared<NetPage>("recommend", log);
    auto classify = std::make_shared<NetPage>("class", log);
    auto recently = std::make_shared<NetPage>("recently", log);
    auto mine = std::make_shared<NetPage>("mine", log);
    delegate->setKNetdelegateRecommend(recommend);
    delegate->setKNetdelegateClass(classify);
    delegate->setKNetdelegateRecently(recently);
    delegate->setKNetdelegateMine(mine);

    delegate->reachabilityChang(kit::NetworkStatus::None);
    EXPECT_EQ(log, (std::vector<std::string> { "recommend:1", "class:1", "mine:1" }));
    EXPECT_EQ(KSBsharedManger::startManger().NetworkStatus(), KSBNetworkStatusNone);
    EXPECT_TRUE(kit::Toast::shared()->isShowing());
    EXPECT_EQ(kit::Toast::shared()->text(), "当前网络不可用");
    EXPECT_FALSE(kit::Toast::shared()->isSuccess());

    kit::Toast::shared()->hide();
    log.clear();
    classify.reset();
    delegate->reachabilityChang(kit::NetworkStatus::Cellular);
    delegate->reachabilityChang(kit::NetworkStatus::WiFi);
    EXPECT_EQ(log, (std::vector<std::string> { "recommend:2", "mine:2", "recommend:3", "mine:3" }));
    EXPECT_EQ(KSBsharedManger::startManger().NetworkStatus(), KSBNetworkStatusWiFi);
    EXPECT_FALSE(kit::Toast::shared()->isShowing());

    log.clear();
    delegate->reachabilityChang(static_cast<kit::NetworkStatus>(7));
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(KSBsharedManger::startManger().NetworkStatus(), KSBNetworkStatusWiFi);
}

TEST_F(AppLaunch, TheMonitorsReportChangesTheSharedStatusBeforeAnyPageRegisters)
{
    kit::ReachabilityMonitor::setOverride(kit::NetworkStatus::Cellular);
    launch();
    EXPECT_EQ(KSBsharedManger::startManger().NetworkStatus(), KSBNetworkStatusCellular);
    kit::ReachabilityMonitor::setOverride(kit::NetworkStatus::None);
    loop().advance(0.01);
    EXPECT_EQ(KSBsharedManger::startManger().NetworkStatus(), KSBNetworkStatusNone);
    EXPECT_EQ(kit::Toast::shared()->text(), "当前网络不可用");
}

// Offline at launch the lost network's toast comes up; the home page's registration then fails for
// want of a network and says the same, so "当前网络不可用" stays on screen.
TEST_F(AppLaunch, AnOfflineLaunchKeepsTheNoNetworkPrompt)
{
    kit::ReachabilityMonitor::setOverride(kit::NetworkStatus::None);
    launch();
    EXPECT_EQ(kit::Toast::shared()->text(), "当前网络不可用");
    auto navigation = std::dynamic_pointer_cast<kit::NavigationController>(delegate->main()->viewControllers().front());
    ASSERT_TRUE(navigation);
    auto home = std::dynamic_pointer_cast<RecommendViewController>(navigation->viewControllers().front());
    ASSERT_TRUE(home);
    ASSERT_TRUE(awaiting::mainLoopUntil([&] { return !home->refreshHeader()->isRefreshing(); }))
        << "the registration failed";
    EXPECT_TRUE(kit::Toast::shared()->isShowing());
    EXPECT_EQ(kit::Toast::shared()->text(), "当前网络不可用");
    EXPECT_FALSE(kit::Toast::shared()->isSuccess());
}

TEST_F(AppLaunch, LeavingAndReenteringTellTheBackSlotAndOpenABackgroundTask)
{
    launch();
    app().resignActive();
    EXPECT_EQ(app().openBackgroundTaskCount(), 1u);
    app().becomeActive();

    std::vector<std::string> log;
    auto page = std::make_shared<NetPage>("play", log);
    delegate->setKBackAppDelegate(page);
    app().enterBackground();
    EXPECT_EQ(log, (std::vector<std::string> { "play:out" }));
    EXPECT_EQ(app().openBackgroundTaskCount(), 2u);
    // The tasks are ended only by their expiration handlers.
    loop().advance(kit::Application::kBackgroundTimeLimit + 1);
    EXPECT_EQ(app().openBackgroundTaskCount(), 0u);
    app().enterForeground();
    EXPECT_EQ(log, (std::vector<std::string> { "play:out", "play:back" }));

    page.reset();
    app().resignActive();
    app().becomeActive();
    EXPECT_EQ(log.size(), 2u);
}

TEST_F(AppLaunch, TheVolumeIsThePlayersGainAndAWebLinkLeavesTheApp)
{
    launch();
    app().setVolume(0.25);
    EXPECT_DOUBLE_EQ(kit::MediaPlayer::globalGain(), 0.25);
    app().setVolume(1);
    EXPECT_TRUE(kit::UrlOpener::open("https://127.0.0.1:9/about"));
    EXPECT_EQ(opened, std::vector<std::string> { "https://127.0.0.1:9/about" });
    EXPECT_EQ(app().state(), kit::Application::State::Background);
}

// A link the system cannot open (no browser to start, not a web address) leaves the app in front
// and says so in a toast.
TEST_F(AppLaunch, ALinkThatCannotBeOpenedSaysSoInAToast)
{
    launch();
    kit::UrlOpener::setLauncher([](const std::vector<std::string>&) { return false; });
    for (const char* url : { "https://127.0.0.1:9/about", "itms-apps://127.0.0.1/app" }) {
        kit::Toast::shared()->reset();
        EXPECT_FALSE(app().openURL(url)) << url;
        EXPECT_EQ(app().state(), kit::Application::State::Active) << url;
        EXPECT_TRUE(kit::Toast::shared()->isShowing()) << url;
        EXPECT_EQ(kit::Toast::shared()->text(), AppEnvironment::kCannotOpenLinkText) << url;
        EXPECT_FALSE(kit::Toast::shared()->isSuccess()) << url;
    }
}

// A record change that the write interval holds back reaches the file as soon as the app resigns
// active (the user may not come back), without waiting for the clock.
TEST_F(AppLaunch, ResigningActiveWritesTheRecordChangesHeldBack)
{
    launch();
    writeRecords({ downloadRecord(1, false) }); // a write: a change right after it waits for the interval
    ASSERT_TRUE(DownloadRecords::store().change({ .edit = [](RecordList& list) {
        list.push_back(downloadRecord(2, false));
        return true;
    } }));
    kit::RunLoop::main().runPending();
    ASSERT_TRUE(kit::RunLoop::main().settle(awaiting::kWatchdog));
    EXPECT_EQ(RecordFile::read(downloadRecords()).records.size(), 1u);

    app().resignActive();
    ASSERT_TRUE(kit::RunLoop::main().settle(awaiting::kWatchdog));
    EXPECT_EQ(RecordFile::read(downloadRecords()).records.size(), 2u);
}

TEST_F(AppLaunch, TerminationMarksEveryRecordNotQueuedAndKeepsTheRest)
{
    launch();
    writeRecords({ downloadRecord(1, true), downloadRecord(2, false), kit::Value("not a record") });
    app().terminate();
    auto stored = nv::testing::readRecordFile(downloadRecords());
    ASSERT_EQ(stored.records.size(), 3u);
    EXPECT_EQ(stored.records[0]["IsDownLoad"], kit::Value(false));
    EXPECT_EQ(stored.records[0]["URLString"].stringValue(), "http://127.0.0.1:9/e.mp4");
    EXPECT_EQ(stored.records[1]["IsDownLoad"], kit::Value(false));
    EXPECT_EQ(stored.records[2], kit::Value("not a record"));

    std::filesystem::remove(downloadRecords());
    app().reset();
    launch();
    app().terminate();
    EXPECT_FALSE(std::filesystem::exists(downloadRecords()));
}

} // namespace
