#include "kit/services/PushService.h"

#include "kit/base/AppFolders.h"
#include "kit/base/FileStore.h"
#include "kit/base/NotificationCenter.h"
#include "kit/base/RunLoop.h"
#include "kit/base/Timer.h"
#include "kit/services/PushSpool.h"
#include "kit/services/RemoteNotificationDelegate.h"
#include "kit/ui/Application.h"

#include <random>

namespace kit {

namespace {

constexpr std::size_t kDeviceTokenSize = 32;

// The install's token: read from the config folder, else made from the system's random source
// and kept there. A file of the wrong size is moved aside, never overwritten. A token that cannot
// be kept is still good for this run.
Data deviceTokenOfThisInstall()
{
    auto path = AppFolders::config() / "push-token";
    auto file = FileStore::read(path);
    if (file.status == FileStore::Status::Ok && file.bytes.size() == kDeviceTokenSize)
        return Data(file.bytes.begin(), file.bytes.end());
    if (file.status != FileStore::Status::Missing)
        FileStore::moveAside(path);
    std::random_device random;
    std::uniform_int_distribution<int> byte(0, 255);
    std::string bytes(kDeviceTokenSize, '\0');
    for (char& b : bytes)
        b = static_cast<char>(byte(random));
    FileStore::writeAtomically(path, bytes);
    return Data(bytes.begin(), bytes.end());
}

std::shared_ptr<RemoteNotificationDelegate> remoteNotificationDelegate()
{
    return std::dynamic_pointer_cast<RemoteNotificationDelegate>(Application::shared().delegate());
}

} // namespace

PushService& PushService::shared()
{
    static PushService service;
    return service;
}

void PushService::registerForRemoteNotifications(Types types)
{
    m_types = types;
    RunLoop::main().post([] {
        Data token = deviceTokenOfThisInstall();
        if (auto delegate = remoteNotificationDelegate())
            delegate->didRegisterForRemoteNotifications(Application::shared(), token);
    });
}

void PushService::start(const LaunchOptions& options)
{
    if (isStarted())
        return;
    if (auto it = options.find("remoteNotification"); it != options.end() && it->second.isDictionary())
        deliverRemoteNotification(it->second);
    m_spoolTimer = Timer::schedule(kSpoolPollInterval, true, [](Timer&) { PushService::shared().pollSpool(); });
}

void PushService::deliverRemoteNotification(Value userInfo)
{
    RunLoop::main().post([userInfo = std::move(userInfo)] {
        if (auto delegate = remoteNotificationDelegate())
            delegate->didReceiveRemoteNotificationWithCompletion(Application::shared(), userInfo, [](BackgroundFetchResult) { });
    });
}

void PushService::deliverMessage(Value userInfo)
{
    RunLoop::main().post([userInfo = std::move(userInfo)] {
        NotificationCenter::defaultCenter().post(kMessageNotification, &PushService::shared(), {}, userInfo);
    });
}

void PushService::pollSpool()
{
    for (auto& arrival : PushSpool(PushSpool::defaultFolder()).take()) {
        if (arrival.kind == PushSpool::Kind::Message)
            deliverMessage(std::move(arrival.payload));
        else
            deliverRemoteNotification(std::move(arrival.payload));
    }
}

void PushService::reset()
{
    if (m_spoolTimer)
        m_spoolTimer->invalidate();
    m_spoolTimer.reset();
    m_types = Types::None;
    m_deviceToken.reset();
}

} // namespace kit
