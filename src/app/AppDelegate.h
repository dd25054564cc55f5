#pragma once

#include "kit/base/NotificationCenter.h"
#include "kit/base/Value.h"
#include "kit/net/NetworkStatus.h"
#include "kit/services/RemoteNotificationDelegate.h"
#include "kit/ui/ApplicationDelegate.h"
#include "kit/ui/Window.h"
#include "src/app/RecordWriteWarning.h"
#include "src/store/RecordList.h"
#include "src/widgets/AppShell.h"
#include "src/widgets/KSBNetDelegateRecently.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kit {
class ReachabilityMonitor;
}
class FLSideSlipViewController;
class MainTabBarController;
class MineViewController;

// The application's delegate, which every page reaches through the shared application. It starts
// the outside services, builds the shell (the side drawer holding the tab bar controller, with the
// personal page as the drawer's left page), follows the network status and tells the pages in its
// slots, resumes interrupted downloads at launch, warns once when a record file cannot be written,
// tells one page when the app leaves and re-enters the foreground, and takes in push notifications
// and in-app messages.
//
// The slots are non-owning: each page fills its own, and a slot reads as empty once its page is
// gone. Main thread only, except whenStartAppAndLoad, which runs on a background queue.
class AppDelegate : public kit::ApplicationDelegate,
                    public kit::RemoteNotificationDelegate,
                    public AppShell,
                    public std::enable_shared_from_this<AppDelegate> {
public:
    // The shared application's delegate; empty while the application has another (or none).
    static std::shared_ptr<AppDelegate> shared();

    // Slots
    std::shared_ptr<KSBPushDelegate> Kdelegate() const { return m_Kdelegate.lock(); }
    void setKdelegate(std::weak_ptr<KSBPushDelegate> page) override { m_Kdelegate = std::move(page); }
    std::shared_ptr<KSBNetDelegateRecommend> KNetdelegateRecommend() const { return m_KNetdelegateRecommend.lock(); }
    void setKNetdelegateRecommend(std::weak_ptr<KSBNetDelegateRecommend> page) override
    {
        m_KNetdelegateRecommend = std::move(page);
    }
    std::shared_ptr<KSBNetDelegateClass> KNetdelegateClass() const { return m_KNetdelegateClass.lock(); }
    void setKNetdelegateClass(std::weak_ptr<KSBNetDelegateClass> page) override
    {
        m_KNetdelegateClass = std::move(page);
    }
    std::shared_ptr<KSBNetDelegateRecently> KNetdelegateRecently() const { return m_KNetdelegateRecently.lock(); }
    void setKNetdelegateRecently(std::weak_ptr<KSBNetDelegateRecently> page)
    {
        m_KNetdelegateRecently = std::move(page);
    }
    std::shared_ptr<KSBNetDelegateMine> KNetdelegateMine() const { return m_KNetdelegateMine.lock(); }
    void setKNetdelegateMine(std::weak_ptr<KSBNetDelegateMine> page) override { m_KNetdelegateMine = std::move(page); }
    std::shared_ptr<KSBBacktoApplicationsDelegate> KBackAppDelegate() const { return m_KBackAppDelegate.lock(); }
    void setKBackAppDelegate(std::weak_ptr<KSBBacktoApplicationsDelegate> page) override
    {
        m_KBackAppDelegate = std::move(page);
    }

    // The shell, built at launch.
    const std::shared_ptr<kit::Window>& window() const override { return m_window; }
    void setWindow(std::shared_ptr<kit::Window> window) { m_window = std::move(window); }
    const std::shared_ptr<MainTabBarController>& main() const { return m_main; }
    void setMain(std::shared_ptr<MainTabBarController> main) { m_main = std::move(main); }
    const std::shared_ptr<FLSideSlipViewController>& root() const { return m_root; }
    void setRoot(std::shared_ptr<FLSideSlipViewController> root) { m_root = std::move(root); }

    // What the pages ask of the shell (AppShell): the drawer, and the pages they open through it.
    void openPlayPage(std::shared_ptr<KSBVideoInfoModel> video, std::shared_ptr<kit::ViewController> opener) override;
    void resumePlayPage(std::shared_ptr<KSBVideoInfoModel> video, Resume resume,
        std::shared_ptr<kit::ViewController> opener) override;
    void showLeftPage() override;
    void pushFromLeftPage(std::shared_ptr<kit::ViewController> page) override;
    void openRatePage(std::shared_ptr<KSBVideoInfoModel> video, std::shared_ptr<kit::ViewController> opener) override;
    void setRotationHandler(RotationHandler handler) override;
    std::shared_ptr<kit::ViewController> leftPage() const override;

    // Life cycle
    bool didFinishLaunching(kit::Application& application, const kit::LaunchOptions& options) override;
    void willResignActive(kit::Application& application) override;
    void didBecomeActive(kit::Application& application) override;
    void willTerminate(kit::Application& application) override;
    // URLs handed to the app go to the social-share service.
    bool openURL(kit::Application& application, const std::string& url, const std::string& sourceApplication) override;

    // The launch-time resume (background queue): posts "SendUrl" for every download record whose
    // finished file is missing, queued, paused and failed alike.
    static void whenStartAppAndLoad();
    // Starts following the network; reachabilityChang takes each report.
    void NetworkMonitoring();
    void reachabilityChang(kit::NetworkStatus status);

    // Push
    void didRegisterForRemoteNotifications(kit::Application& application, const kit::Data& deviceToken) override;
    void didReceiveRemoteNotification(kit::Application& application, const kit::Value& userInfo) override;
    void didReceiveRemoteNotificationWithCompletion(kit::Application& application, const kit::Value& userInfo,
        const std::function<void(kit::BackgroundFetchResult)>& completion) override;
    // In-app messages: stored in "Message.plist", counted, marked and announced.
    void networkDidReceiveMessage(const kit::Notification& notification);
    void addMessageFromRemoteNotification(const kit::Value& userInfo, bool updateUI);
    // The page, the count, the badges and a reminder each for messages just kept (MessageIntake).
    void pushPrompt(const kit::Array& records);

    // The outside host the network is followed for; the kit never looks it up.
    static constexpr const char* kNetworkMonitoringHost = "www.example.com";
    static constexpr const char* kNetworkLostText = "当前网络不可用";
    // The longest the end of the app waits for the watch history the play page writes as the app
    // leaves the screen (a phone gives an ending app about as long).
    static constexpr double kHistoryWriteAtQuit = 5.0;

private:
    void startAnalyticsAndShare();
    void setUpPush(const kit::LaunchOptions& options);
    void buildShell();
    void createPersonalPage();
    void resumeDownloadsOnWiFi();
    void showWindow();
    // Every download record marked not queued, each kept at its place (termination, and the launch
    // before anything can post "SendUrl").
    static bool markDownloadsNotQueuedIn(RecordList& records);
    void openRemoteNotification(const kit::Value& userInfo);
    std::shared_ptr<MineViewController> personalPage() const;

    std::weak_ptr<KSBPushDelegate> m_Kdelegate;
    std::weak_ptr<KSBNetDelegateRecommend> m_KNetdelegateRecommend;
    std::weak_ptr<KSBNetDelegateClass> m_KNetdelegateClass;
    std::weak_ptr<KSBNetDelegateRecently> m_KNetdelegateRecently;
    std::weak_ptr<KSBNetDelegateMine> m_KNetdelegateMine;
    std::weak_ptr<KSBBacktoApplicationsDelegate> m_KBackAppDelegate;
    std::shared_ptr<kit::Window> m_window;
    std::shared_ptr<MainTabBarController> m_main;
    std::shared_ptr<FLSideSlipViewController> m_root;
    std::shared_ptr<kit::ReachabilityMonitor> m_reachability;
    kit::NotificationCenter::Observation m_messageObservation;
    kit::NotificationCenter::Observation m_storedMessagesObservation;
    kit::NotificationCenter::Observation m_sendUrlObservation;
    RecordWriteWarning m_recordWriteWarning;
};
