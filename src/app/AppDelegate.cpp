#include "src/app/AppDelegate.h"

#include "kit/base/AppFolders.h"
#include "kit/base/RunLoop.h"
#include "kit/base/Settings.h"
#include "kit/base/UserDefaults.h"
#include "kit/net/ReachabilityMonitor.h"
#include "kit/services/AnalyticsService.h"
#include "kit/services/LocalNotificationScheduler.h"
#include "kit/services/PushService.h"
#include "kit/services/ShareService.h"
#include "kit/ui/Application.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Screen.h"
#include "src/app/FLSideSlipViewController.h"
#include "src/app/MainTabBarController.h"
#include "src/app/MessageIntake.h"
#include "src/app/PushPayload.h"
#include "src/app/ShareApplicationContrller.h"
#include "src/browse/VideoCollectionViewController.h"
#include "src/model/KSBVideoInfoModel.h"
#include "src/offline/DownLoadManage.h"
#include "src/offline/DownloadRecords.h"
#include "src/personal/MineViewController.h"
#include "src/playback/PlayHistoryRecorder.h"
#include "src/playback/PlayViewController.h"
#include "src/store/AppDefaults.h"
#include "src/store/FileManage.h"
#include "src/store/KSBDownloadRecord.h"
#include "src/store/KSBHistoryRecord.h"
#include "src/store/KSBMessageRecord.h"
#include "src/store/KSBsharedManger.h"
#include "src/store/RecordStore.h"
#include "src/widgets/KSBBaseViewController.h"

#include <filesystem>

namespace {

std::filesystem::path cachesFile(std::string_view name)
{
    return kit::AppFolders::caches() / std::string(name);
}

// Pushes the page `make` builds, animated, onto the navigation controller of `opener`; builds
// nothing when the opener has none.
template<typename Make>
void pushOnto(const std::shared_ptr<kit::ViewController>& opener, Make make)
{
    if (auto navigation = opener ? opener->navigationController() : nullptr)
        navigation->pushViewController(make(), true);
}

// A record whose whole file is in place is a finished download, whatever it says: a transfer that
// ended as the app quit had its end dropped (the records take no change once the quit has begun),
// and its "Success" is written at the next launch. Off the main thread: it looks at the files.
void markFinishedDownloads(RecordStore& store)
{
    std::vector<std::string> finished;
    for (const kit::Value& record : store.records()) {
        auto file = KSBDownloadRecord::finishedFilePath(record[KSBDownloadRecord::Id]);
        if (file && record[KSBDownloadRecord::IsFail].stringValue() != KSBDownloadRecord::Success
            && FileManage::fileSizeForPath(*file) >= DownLoadManage::kShortBodyBytes)
            finished.push_back(record[KSBDownloadRecord::Id].decimalText());
    }
    if (finished.empty())
        return;
    const FileManage::KeyValues success { { KSBDownloadRecord::IsFail, kit::Value(KSBDownloadRecord::Success) } };
    store.change({ .edit = [finished = std::move(finished), success](RecordList& records) {
        bool changed = false;
        for (const std::string& id : finished)
            changed = FileManage::setKeys(records, id, success) || changed;
        return changed;
    } });
}

} // namespace

std::shared_ptr<AppDelegate> AppDelegate::shared()
{
    return std::dynamic_pointer_cast<AppDelegate>(kit::Application::shared().delegate());
}

// The launch, in its order. The record files are read on the records' read queue from the start, so
// that the main thread finds them in memory when a page first asks: the history and the messages
// first, read in milliseconds, then the download list (a hundred megabytes with thousands of
// records, seconds at load). A change of the history or the messages (the play page's at a quit) is
// then never taken during a read, and a quit during the list's read writes it and abandons the read.
bool AppDelegate::didFinishLaunching(kit::Application&, const kit::LaunchOptions& options)
{
    for (RecordStore* store : RecordStore::all())
        store->start();
    m_recordWriteWarning.start();
    for (std::string_view name :
        { KSBHistoryRecord::fileName, KSBMessageRecord::fileName, KSBDownloadRecord::fileName })
        RecordStore::at(cachesFile(name)).readInBackground();
    startAnalyticsAndShare();
    setUpPush(options);
    NetworkMonitoring();
    buildShell();
    auto personal = std::make_shared<MineViewController>();
    std::weak_ptr<MineViewController> weakPersonal = personal;
    // The page takes every post on the main thread, whatever thread posted it.
    m_sendUrlObservation = kit::NotificationCenter::defaultCenter().addObserver(KSBDownloadRecord::kSendUrl, nullptr,
        [weakPersonal](const kit::Notification& notification) {
            if (kit::RunLoop::main().isMainThread()) {
                if (auto page = weakPersonal.lock())
                    page->showNotification(notification);
                return;
            }
            kit::RunLoop::main().post([weakPersonal, notification] {
                if (auto page = weakPersonal.lock())
                    page->showNotification(notification);
            });
        });
    resumeDownloadsOnWiFi();
    m_root->setLeftViewController(personal);
    showWindow();
    return true;
}

void AppDelegate::startAnalyticsAndShare()
{
    auto& settings = kit::Settings::shared();
    std::string key = settings.analyticsKey();
    kit::AnalyticsService::shared().start(key, kit::AnalyticsService::ReportPolicy::Batch, {});
    auto& share = kit::ShareService::shared();
    share.setAppKey(key);
    kit::Value stored = kit::UserDefaults::standard().value(DefaultsKey::ShareUrl);
    std::string link = stored.isString() ? stored.stringValue() : settings.get("shareLinkUrl");
    share.setUpPlatform(kit::ShareService::Platform::QQ, { settings.get("qqAppId"), settings.get("qqAppKey"), link });
    share.setUpPlatform(kit::ShareService::Platform::WeChat,
        { settings.get("weChatAppId"), settings.get("weChatAppSecret"), link });
}

void AppDelegate::setUpPush(const kit::LaunchOptions& options)
{
    auto& push = kit::PushService::shared();
    using Types = kit::PushService::Types;
    push.registerForRemoteNotifications(Types::Badge | Types::Sound | Types::Alert);
    push.start(options);
    std::weak_ptr<AppDelegate> weak = weak_from_this();
    m_messageObservation = kit::NotificationCenter::defaultCenter().addObserver(kit::PushService::kMessageNotification,
        nullptr, [weak](const kit::Notification& notification) {
            if (auto self = weak.lock())
                self->networkDidReceiveMessage(notification);
        });
    push.setMessageStore(&MessageIntake::keepSpooled);
    m_storedMessagesObservation = kit::NotificationCenter::defaultCenter().addObserver(
        kit::PushService::kMessagesStoredNotification, nullptr, [weak](const kit::Notification& notification) {
            auto self = weak.lock();
            if (self && notification.userInfo.asArray())
                self->pushPrompt(*notification.userInfo.asArray());
        });
}

void AppDelegate::NetworkMonitoring()
{
    m_reachability = kit::ReachabilityMonitor::create(kNetworkMonitoringHost);
    std::weak_ptr<AppDelegate> weak = weak_from_this();
    m_reachability->onChange = [weak](kit::NetworkStatus status) {
        if (auto self = weak.lock())
            self->reachabilityChang(status);
    };
    m_reachability->start();
}

void AppDelegate::buildShell()
{
    m_main = std::make_shared<MainTabBarController>();
    // Setting the root loads the drawer's view and the tab bar controller's, tabs and all.
    m_root = FLSideSlipViewController::initWithRootViewController(m_main);
    m_root->setLeftDistance(3 * kit::Screen::main().bounds().width() * 0.25);
    m_root->setAnimationType(FLSideSlipViewController::kAnimationSlide);
    m_root->setCanSlideInPush(false);
}

void AppDelegate::openPlayPage(std::shared_ptr<KSBVideoInfoModel> video, std::shared_ptr<kit::ViewController> opener)
{
    pushOnto(opener, [&video] {
        auto play = std::make_shared<PlayViewController>();
        play->setModel(std::move(video));
        return play;
    });
}

void AppDelegate::resumePlayPage(std::shared_ptr<KSBVideoInfoModel> video, Resume resume,
    std::shared_ptr<kit::ViewController> opener)
{
    pushOnto(opener, [&video, &resume] {
        auto play = std::make_shared<PlayViewController>();
        play->setCurrentRecentNumber(resume.episode);
        play->setRecentTimeNumber(resume.milliseconds);
        if (resume.poster)
            play->setImagedata(std::move(resume.poster));
        play->setModel(std::move(video));
        play->setIsFromRecent(true);
        return play;
    });
}

void AppDelegate::showLeftPage()
{
    if (m_root)
        m_root->showLeftViewController();
}

void AppDelegate::pushFromLeftPage(std::shared_ptr<kit::ViewController> page)
{
    if (m_root && page)
        m_root->pushToNewViewController(std::move(page), false);
}

void AppDelegate::openRatePage(std::shared_ptr<KSBVideoInfoModel> video, std::shared_ptr<kit::ViewController> opener)
{
    pushOnto(opener, [&video, &opener] {
        auto rate = std::make_shared<ShareApplicationContrller>();
        rate->setModel(std::move(video));
        rate->setClassController(opener);
        return rate;
    });
}

void AppDelegate::setRotationHandler(RotationHandler handler)
{
    if (m_root)
        m_root->setRootBlock(std::move(handler));
}

std::shared_ptr<kit::ViewController> AppDelegate::leftPage() const
{
    return m_root ? m_root->leftViewController() : nullptr;
}

// On the global queue once the download list is read (no thread waits for the read, so a quit
// during it waits for nothing): download records are marked not queued first, so a run that was
// killed leaves no record shown as waiting for ever, and those whose file is in place finished; then,
// on Wi-Fi, the resume. A quit before the list is read drops all of it: the next launch does it
// again. The probe asks the kit's immediate status: looking up a host here would hold the launch up.
void AppDelegate::resumeDownloadsOnWiFi()
{
    const bool onWiFi = kit::ReachabilityMonitor::currentStatus() == kit::NetworkStatus::WiFi;
    DownloadRecords::store().whenRead([onWiFi] {
        DownloadRecords::store().change({ .edit = &AppDelegate::markDownloadsNotQueuedIn });
        markFinishedDownloads(DownloadRecords::store());
        if (onWiFi)
            whenStartAppAndLoad();
    });
}

void AppDelegate::showWindow()
{
    if (!m_window)
        m_window = kit::Window::make();
    m_window->setRootViewController(m_root);
    m_window->makeKeyAndVisible();
}

// The records taken in from these posts are written together, once the page has had them all; once
// the app has begun to terminate, nothing more is posted or written.
void AppDelegate::whenStartAppAndLoad()
{
    RecordStore& store = DownloadRecords::store();
    const auto records = store.records();
    store.hold();
    for (const kit::Value& record : *records) {
        if (store.isStopped())
            break;
        // A record whose id cannot name a file is skipped, never turned into a path.
        auto finished = KSBDownloadRecord::finishedFilePath(record[KSBDownloadRecord::Id]);
        std::error_code error;
        if (!finished || std::filesystem::exists(*finished, error))
            continue;
        kit::NotificationCenter::defaultCenter().post(KSBDownloadRecord::kSendUrl, nullptr, record);
    }
    kit::RunLoop::main().post([] { DownloadRecords::store().release(); });
}

bool AppDelegate::markDownloadsNotQueuedIn(RecordList& records)
{
    // Records already marked are left alone: a launch after a clean end changes and writes nothing.
    const kit::Value notQueued(false);
    bool changed = false;
    for (std::size_t index = 0; index < records.size(); ++index) {
        if (records[index].isDictionary() && records[index][KSBDownloadRecord::IsDownLoad] != notQueued) {
            records.edit(index).set(KSBDownloadRecord::IsDownLoad, notQueued);
            changed = true;
        }
    }
    return changed;
}

void AppDelegate::reachabilityChang(kit::NetworkStatus reported)
{
    KSBNetworkStatus status = KSBNetworkStatusUnknown;
    switch (reported) {
    case kit::NetworkStatus::WiFi:
        status = KSBNetworkStatusWiFi;
        break;
    case kit::NetworkStatus::Cellular:
        status = KSBNetworkStatusCellular;
        break;
    case kit::NetworkStatus::None:
        KSBBaseViewController::showError(kNetworkLostText);
        status = KSBNetworkStatusNone;
        break;
    default:
        return;
    }
    KSBsharedManger::startManger().setNetworkStatus(status);
    if (auto page = KNetdelegateRecommend())
        page->updateNet(status);
    if (auto page = KNetdelegateClass())
        page->updateNet(status);
    if (auto page = KNetdelegateMine())
        page->updateNet(status);
}

void AppDelegate::willResignActive(kit::Application& application)
{
    // The task stays open until it expires; its handler then ends that same task.
    auto task = std::make_shared<kit::Application::BackgroundTaskId>(kit::Application::kInvalidBackgroundTask);
    *task = application.beginBackgroundTask([task] { kit::Application::shared().endBackgroundTask(*task); });
    if (auto page = KBackAppDelegate())
        page->OutApplication();
    // The user may not come back: the records' changes held back go to their files now.
    for (RecordStore* store : RecordStore::all())
        store->flush();
}

void AppDelegate::didBecomeActive(kit::Application&)
{
    if (auto page = KBackAppDelegate())
        page->backApplication();
}

// The quit rule, on the spot: every download record is marked not queued on top of every change
// made before, the stores write what they hold and take no change after, so nothing written after
// this marks a record queued again. The process ends only once the files hold it. A list the launch
// has not read yet is left as it is: nothing queued a record of it in this run (the resume and every
// intake wait for the read), and the next launch marks it first. The resign that came just before
// queued the playing episode's history record (its poster fetched first): it is waited for, up to
// kHistoryWriteAtQuit, so that it reaches the store before the store stops.
void AppDelegate::willTerminate(kit::Application&)
{
    PlayHistoryRecorder::waitForQueuedWrites(kHistoryWriteAtQuit);
    if (RecordStore& downloads = DownloadRecords::store(); downloads.isRead())
        downloads.change({ .edit = &AppDelegate::markDownloadsNotQueuedIn });
    for (RecordStore* store : RecordStore::all())
        store->stop();
}

bool AppDelegate::openURL(kit::Application&, const std::string& url, const std::string&)
{
    return kit::ShareService::shared().handleOpenURL(url);
}

void AppDelegate::didRegisterForRemoteNotifications(kit::Application&, const kit::Data& deviceToken)
{
    kit::PushService::shared().registerDeviceToken(deviceToken);
}

void AppDelegate::didReceiveRemoteNotification(kit::Application&, const kit::Value& userInfo)
{
    kit::PushService::shared().handleRemoteNotification(userInfo);
    openRemoteNotification(userInfo);
}

void AppDelegate::didReceiveRemoteNotificationWithCompletion(kit::Application&, const kit::Value& userInfo,
    const std::function<void(kit::BackgroundFetchResult)>& completion)
{
    kit::PushService::shared().handleRemoteNotification(userInfo);
    if (completion)
        completion(kit::BackgroundFetchResult::NewData);
    openRemoteNotification(userInfo);
}

// The page the notification names goes onto the selected tab, past the rate-the-app gate and
// without closing the drawer first. Every notification clears the badge and the reminders.
void AppDelegate::openRemoteNotification(const kit::Value& userInfo)
{
    auto& application = kit::Application::shared();
    auto navigation = m_root ? m_root->selectedNavigationController() : nullptr;
    application.setIconBadgeNumber(0);
    kit::Value params = PushPayload::params(userInfo);
    switch (PushPayload::type(userInfo)) {
    case 4: {
        auto topic = std::make_shared<VideoCollectionViewController>();
        topic->setTitleStr(params["title"].stringValue());
        topic->setTypeV(params["id"].decimalText());
        if (navigation)
            navigation->pushViewController(topic, true);
        break;
    }
    case 3:
        application.openURL(params["url"].stringValue());
        break;
    case 2: {
        auto play = std::make_shared<PlayViewController>();
        play->setModel(KSBVideoInfoModel::initWithDict(params));
        if (navigation)
            navigation->pushViewController(play, true);
        break;
    }
    default:
        break;
    }
    kit::LocalNotificationScheduler::shared().cancelAll();
}

void AppDelegate::networkDidReceiveMessage(const kit::Notification& notification)
{
    addMessageFromRemoteNotification(notification.userInfo, true);
}

void AppDelegate::addMessageFromRemoteNotification(const kit::Value& userInfo, bool)
{
    pushPrompt(kit::Array { MessageIntake::keepDelivered(userInfo) });
}

std::shared_ptr<MineViewController> AppDelegate::personalPage() const
{
    return m_root ? std::dynamic_pointer_cast<MineViewController>(m_root->leftViewController()) : nullptr;
}

// Once for messages that arrived together: the page and the badges follow the whole batch. The
// count and how far it counts the spool's messages are stored in one write, so a quit never leaves
// one without the other.
void AppDelegate::pushPrompt(const kit::Array& records)
{
    if (records.empty())
        return;
    if (auto personal = personalPage())
        personal->loadDataView();
    std::int64_t unread = AppDefaults::raiseNewsPage(static_cast<std::int64_t>(records.size()),
        MessageIntake::lastSequence(records));
    std::string badge = unread < 0 ? "" : "1";
    for (const BadgeCarrier& button : KSBsharedManger::startManger().navItems())
        button.setBadgeValue(badge);

    for (const auto& record : records) {
        kit::LocalNotification reminder;
        reminder.fireDate = kit::RunLoop::main().now() + 1;
        reminder.repeat = kit::LocalNotification::Repeat::Daily;
        reminder.alertBody = record[KSBMessageRecord::title].stringValue();
        reminder.soundName = kit::LocalNotification::kDefaultSound;
        reminder.applicationIconBadgeNumber = 0;
        reminder.userInfo.set("kLocalNotificationID", "LocalNotificationID");
        kit::LocalNotificationScheduler::shared().schedule(std::move(reminder));
    }
    kit::Application::shared().setIconBadgeNumber(0);

    if (auto page = Kdelegate())
        page->updateMessge();
}
