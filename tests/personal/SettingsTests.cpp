/*
 * Drives the settings page opened from the drawer: its Wi-Fi-only switch and the stored "isWiFi"
 * default, the section of four entries whose web pages load from a devserver, and clearing the
 * caches folder behind a confirm-or-cancel warning. Clearing is checked against a filled caches
 * folder with links that lead outside it, against a record file whose lock is held, and against a
 * throttled transfer on DownLoadManage's queue. SetUp calls start() after the base set-up. Only
 * tests that call startServer have a devserver, and TearDown stops it after the base tear-down.
 */
#include "devserver/DevServer.h"
#include "kit/base/FileStore.h"
#include "kit/base/Settings.h"
#include "kit/ui/AlertView.h"
#include "kit/ui/Switch.h"
#include "src/offline/DownLoadManage.h"
#include "src/personal/AboutOurViewController.h"
#include "src/personal/CommonIssueViewController.h"
#include "src/personal/ExonerateDeclareViewController.h"
#include "src/personal/MessageFile.h"
#include "src/personal/SetTableViewCell.h"
#include "src/personal/SetUpViewController.h"
#include "src/store/FileManage.h"
#include "tests/personal/PersonalTest.h"
#include "tests/support/MainLoopWait.h"
#include "tests/support/RecordFiles.h"

#include <fstream>

namespace {

class Settings : public PersonalTest {
protected:
    void SetUp() override
    {
        PersonalTest::SetUp();
        start();
    }

    // The reset stops the transfers before the server goes: a throttled answer is not waited for.
    void TearDown() override
    {
        PersonalTest::TearDown();
        // m_server is set only by startServer, so tests that never start the devserver skip this.
        if (m_server)
            m_server->stop();
        m_server.reset();
    }

    std::shared_ptr<SetUpViewController> openSettings()
    {
        // The page comes from the drawer item of that title; the cast gives null when the top page
        // is of another type.
        openItem("设置");
        return std::dynamic_pointer_cast<SetUpViewController>(topPage());
    }

    std::shared_ptr<SetTableViewCell> switchRow(SetUpViewController& settings)
    {
        // Row 0 of section 0 is the Wi-Fi switch row.
        return std::dynamic_pointer_cast<SetTableViewCell>(
            settings.tableview()->cellForRow(kit::IndexPath::forRow(0, 0)));
    }

    void tapView(const kit::View& view)
    {
        // Taps at the view's centre in window coordinates, then runs half a second of main loop so
        // the tap's effects land.
        tap(view.convertToWindow(view.bounds().center()));
        loop().advance(0.5);
    }

    void tapEntry(SetUpViewController& settings, int row)
    {
        // Section 1 holds the four entries of dataAry()[1]. The extra half second lets a pushed
        // page or an alert settle.
        tapView(*settings.tableview()->cellForRow(kit::IndexPath::forRow(row, 1)));
        loop().advance(0.5);
    }

    std::shared_ptr<kit::AlertView> shownAlert() const
    {
        return std::dynamic_pointer_cast<kit::AlertView>(driver.find(kit::ViewQuery::byClass("AlertView")));
    }

    // Answers the clear-cache warning with the button of that title.
    void clearTheCache(SetUpViewController& settings, const char* answer)
    {
        // Row 1 of section 1 is the clear-cache entry. An ASSERT failure here ends only this
        // helper.
        tapEntry(settings, 1);
        ASSERT_TRUE(shownAlert());
        ASSERT_TRUE(driver.tap(kit::ViewQuery::byTitle(answer)));
        loop().advance(0.5);
        // The clearing finishes off the main thread, so the helper returns only once the page no
        // longer reports it running.
        ASSERT_TRUE(waitFor([&] { return !settings.isClearingTheCache(); }));
    }

    static std::filesystem::path caches() { return kit::AppFolders::caches(); }

    // Every file of a small caches folder: records, episodes, saved lists and pictures.
    static void fillCaches()
    {
        // The nested names put files in subfolders as well as at the top, so a clearing that kept
        // to one level would leave some behind.
        for (const char* name : { "locationMovie.plist", "historyMovie.plist", "Message.plist", "historySearch.plist",
                 "HomeType.plist", "HOTSEARCH.plist", "DownLoad/7.mp4", "DownLoad/temp/8.mp4.temp", "images/a/b.png" })
            ASSERT_TRUE(kit::FileStore::writeAtomically(caches() / name, "x"));
    }

    // The devserver with a media folder of two files: one that takes minutes at the throttled rate
    // and one that comes at once.
    void startServer()
    {
        const auto media = home() / "media";
        std::filesystem::create_directories(media);
        // At the throttle of 16 KiB a second, the 8 MiB of long.bin take 512 seconds, so it is
        // still running when a test clears the caches. short.bin is only 4096 bytes.
        std::ofstream(media / "long.bin", std::ios::binary) << std::string(8 * 1024 * 1024, 'v');
        std::ofstream(media / "short.bin", std::ios::binary) << std::string(4096, 's');
        auto options = devserver::ServerOptions::defaults();
        // Port 0 leaves the choice of a free port to the system; the addresses are read back from
        // the server afterwards.
        options.port = 0;
        options.quiet = true;
        options.mediaFolder = media;
        options.throttleBytesPerSecond = 16 * 1024;
        m_server = devserver::DevServer::create(options);
        std::string error;
        ASSERT_TRUE(m_server->start(&error)) << error;
        // The settings entries build their web addresses on this base.
        ASSERT_TRUE(kit::Settings::shared().set("webBaseUrl", m_server->addresses().web));
    }

    std::shared_ptr<kit::DownloadTransfer> download(const std::string& media, const std::string& id)
    {
        // The queue is created before it is fetched. Each transfer writes id.mp4 into the
        // downloads folder and keeps its partial as id.mp4.temp in the temp folder.
        DownLoadManage::DefaultManage().createQuue();
        return DownLoadManage::DefaultManage().netWorkQueue()->enqueue(
            { .url = m_server->addresses().base + "/media/" + media,
                .destination = kit::AppFolders::downloads() / (id + ".mp4"),
                .partialPath = kit::AppFolders::downloadsTemp() / (id + ".mp4.temp"),
                .info = {} });
    }

    std::shared_ptr<devserver::DevServer> m_server;
};

TEST_F(Settings, TheSwitchShowsAndStoresTheWiFiOnlySetting)
{
    auto settings = openSettings();
    ASSERT_TRUE(settings);
    EXPECT_EQ(settings->title(), "设置");
    auto row = switchRow(*settings);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->text()->text(), "非WiFi环境下禁止自动下载");
    // On first open, with nothing stored, the switch is on and "1" is stored.
    EXPECT_TRUE(row->switchBtn()->isOn()); // nothing stored yet: on, and stored so
    EXPECT_EQ(defaults().value("isWiFi"), kit::Value("1"));

    // Switching off stores "0" and makes isWiFi() false; the row is fetched again for each later
    // tap.
    tapView(*row->switchBtn());
    EXPECT_EQ(defaults().value("isWiFi"), kit::Value("0"));
    EXPECT_FALSE(KSBBaseViewController::isWiFi());
    tapView(*switchRow(*settings)->switchBtn());
    EXPECT_EQ(defaults().value("isWiFi"), kit::Value("1"));
    // The third tap leaves the setting at "0".
    tapView(*switchRow(*settings)->switchBtn());

    // Tapping the row beside the switch opens nothing and changes nothing.
    tapView(*switchRow(*settings)->text());
    EXPECT_EQ(topPage(), settings);
    EXPECT_EQ(defaults().value("isWiFi"), kit::Value("0"));

    // Reopening the page from the root reads the stored "0".
    selectedStack()->popToRootViewController(false);
    loop().advance(1);
    settings = openSettings();
    EXPECT_FALSE(switchRow(*settings)->switchBtn()->isOn());
}

TEST_F(Settings, TheEntriesOpenTheirWebPagesWithThePackageName)
{
    startServer();
    auto settings = openSettings();
    ASSERT_EQ(settings->tableview()->numberOfSections(), 2);
    EXPECT_EQ(settings->dataAry()[1], (std::vector<std::string> { "常见问题", "清空缓存", "关于我们", "免责声明" }));
    // Section 1's header is 20 high.
    EXPECT_EQ(settings->heightForHeaderInSection(*settings->tableview(), 1), 20);
    struct Case {
        int row;
        const char* title;
        const char* path;
    };
    // Row 1 is skipped because it is the clear-cache entry.
    const Case cases[] = {
        { 0, "常见问题", "/api_question_ios.jsp?package=" },
        { 2, "关于我们", "/api_about_us_ios.jsp?package=" },
        { 3, "免责声明", "/api_disclaimer_ios.jsp?package=" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        tapEntry(*settings, c.row);
        auto page = std::dynamic_pointer_cast<WebPageViewController>(topPage());
        ASSERT_TRUE(page);
        EXPECT_EQ(page->title(), c.title);
        // The address is the web base, then the page's path, then the package name.
        EXPECT_EQ(page->webView()->url(), m_server->addresses().web + c.path + kit::Settings::shared().packageName());
        // The web view's frame is 320 wide and 504 high, which is 568 less 64.
        EXPECT_TRUE(sameRect(page->webView()->frame(), { 0, 0, 320, 568 - 64 }));
        // Each page is loaded from the devserver until it stops loading and has a document.
        EXPECT_TRUE(waitFor([&] { return !page->webView()->isLoading(); }));
        EXPECT_FALSE(page->webView()->document().isEmpty());
        selectedStack()->popViewController(false);
        loop().advance(1);
    }
    // These pages are built directly. AboutOur's address matches the one its entry opened, and the
    // disclaimer's address has no "%@" left unfilled.
    EXPECT_TRUE(std::dynamic_pointer_cast<CommonIssueViewController>(std::make_shared<CommonIssueViewController>()));
    EXPECT_EQ(std::make_shared<AboutOurViewController>()->pageUrl(),
        m_server->addresses().web + "/api_about_us_ios.jsp?package=" + kit::Settings::shared().packageName());
    EXPECT_EQ(std::make_shared<ExonerateDeclareViewController>()->pageUrl().find("%@"), std::string::npos);
}

TEST_F(Settings, ClearingTheCacheEmptiesTheCachesFolderOnlyAfterTheWarning)
{
    fillCaches();
    defaults().set("isWiFi", "0");
    defaults().set("NewsPage", "2");
    auto outside = home() / "outside";
    std::filesystem::create_directories(outside);
    ASSERT_TRUE(kit::FileStore::writeAtomically(outside / "keep.txt", "keep"));
    // Two links into outside: one at the top of caches and one inside DownLoad.
    std::filesystem::create_directory_symlink(outside, caches() / "link");
    std::filesystem::create_directory_symlink(outside, caches() / "DownLoad" / "link");

    auto settings = openSettings();
    tapEntry(*settings, 1);
    auto alert = shownAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), "警告提示");
    EXPECT_EQ(alert->message(), "确认清空缓存！");
    EXPECT_EQ(alert->buttonTitleAtIndex(0), "确认");
    EXPECT_EQ(alert->buttonTitleAtIndex(1), "取消");
    // Cancelling leaves both a partial download and a record file in place.
    ASSERT_TRUE(driver.tap(kit::ViewQuery::byTitle("取消")));
    loop().advance(0.5);
    EXPECT_TRUE(std::filesystem::exists(caches() / "DownLoad/temp/8.mp4.temp"));
    EXPECT_TRUE(std::filesystem::exists(caches() / "Message.plist"));

    clearTheCache(*settings, "确认");
    // Confirming leaves caches with no entries at all, links included, and the settings page stays
    // on top.
    EXPECT_TRUE(std::filesystem::is_empty(caches()));
    EXPECT_EQ(topPage(), settings);
    // Links went without their targets; the defaults stay as they were.
    EXPECT_EQ(kit::FileStore::read(outside / "keep.txt").bytes, "keep");
    EXPECT_EQ(defaults().value("isWiFi"), kit::Value("0"));
    EXPECT_EQ(defaults().value("NewsPage"), kit::Value("2"));
}

// Escape goes to the warning on top: it answers as the warning's 取消 does, the settings page stays
// under it, and the warning asked again still clears the caches for that page.
TEST_F(Settings, EscapeOnTheWarningCancelsItAndLeavesThePageBeneathInPlace)
{
    fillCaches();
    auto settings = openSettings();
    // The whole stack is compared after escape, so no page may have been popped along with the
    // alert.
    const auto stack = selectedStack()->viewControllers();
    tapEntry(*settings, 1);
    ASSERT_TRUE(shownAlert());
    // The script presses escape, then lets a second pass.
    ASSERT_TRUE(driver.runScriptText("key escape\nadvance 1\n").ok);
    EXPECT_EQ(selectedStack()->viewControllers(), stack);
    EXPECT_FALSE(shownAlert());
    EXPECT_TRUE(std::filesystem::exists(caches() / "Message.plist"));

    clearTheCache(*settings, "确认");
    EXPECT_TRUE(std::filesystem::is_empty(caches()));
    EXPECT_EQ(topPage(), settings);
}

// The folder goes on a background queue: the main thread is back at once, with every record already
// gone for the pages, while the removal waits for a record file's lock; the page hears of the end.
TEST_F(Settings, ClearingTheCacheRemovesTheFolderOffTheMainThread)
{
    // Message.plist starts with one message, which MessageFile reads back.
    ASSERT_TRUE(nv::testing::changeRecordFile(caches() / "Message.plist", RecordFile::WhenDamaged::MoveAsideAndStart,
        [](kit::Array& records) {
            records.push_back(kit::Value(kit::Dictionary { { "title", "消息" } }));
            return true;
        }));
    ASSERT_EQ(MessageFile::read().size(), 1u);
    auto settings = openSettings();
    {
        // While gate lives, the lock on Message.plist is held and the removal cannot take it.
        nv::testing::FileLockGate gate(caches() / "Message.plist");
        tapEntry(*settings, 1);
        ASSERT_TRUE(driver.tap(kit::ViewQuery::byTitle("确认")));
        loop().advance(0.5);
        EXPECT_TRUE(settings->isClearingTheCache());
        // Readers already see no records, although the file is still on disk.
        EXPECT_TRUE(MessageFile::read().empty());
        EXPECT_TRUE(std::filesystem::exists(caches() / "Message.plist")) << "the removal waits for the lock";
    }
    // Once the gate is gone the removal finishes and the page hears that the clearing ended.
    ASSERT_TRUE(waitFor([&] { return !settings->isClearingTheCache(); }));
    EXPECT_TRUE(std::filesystem::is_empty(caches()));
    EXPECT_EQ(topPage(), settings);
}

// The running transfer is stopped before its folder goes, so neither its partial nor its finished
// file comes back, nothing of it is reported, and the queue goes on with what is queued later.
TEST_F(Settings, ClearingTheCacheDuringADownloadLeavesNothingBehind)
{
    startServer();
    bool reported = false;
    DownLoadManage::DefaultManage().createQuue();
    auto queue = DownLoadManage::DefaultManage().netWorkQueue();
    // Any failure report from the queue sets reported, and the clearing must produce none.
    queue->onFailed = [&](kit::DownloadTransfer&, const kit::HttpError&) { reported = true; };
    // Transfer 41 uses the throttled path, so it is still running when the caches are cleared.
    auto running = download("throttled/long.bin", "41");
    // The partial file having bytes proves the transfer has started writing.
    ASSERT_TRUE(
        waitFor([] { return FileManage::fileSizeForPath(kit::AppFolders::downloadsTemp() / "41.mp4.temp") > 0; }));
    ASSERT_TRUE(kit::FileStore::writeAtomically(caches() / "locationMovie.plist", "x"));

    auto settings = openSettings();
    clearTheCache(*settings, "确认");
    // The clearing left the queue with no transfers.
    EXPECT_TRUE(queue->transfers().empty());

    // A later transfer on the same queue still runs to Finished.
    auto later = download("short.bin", "42");
    ASSERT_TRUE(waitFor([&] { return later->state() == kit::DownloadTransfer::State::Finished; }));
    EXPECT_TRUE(std::filesystem::exists(kit::AppFolders::downloads() / "42.mp4"));
    EXPECT_FALSE(std::filesystem::exists(kit::AppFolders::downloadsTemp() / "41.mp4.temp"));
    EXPECT_FALSE(std::filesystem::exists(kit::AppFolders::downloads() / "41.mp4"));
    EXPECT_FALSE(std::filesystem::exists(caches() / "locationMovie.plist"));
    EXPECT_FALSE(reported);
    // The callback captures the local reported, so it is cleared before the test returns.
    queue->onFailed = nullptr;
}

} // namespace
