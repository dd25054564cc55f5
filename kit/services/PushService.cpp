#include "kit/services/PushService.h"

#include "kit/base/AppFolders.h"
#include "kit/base/DispatchQueue.h"
#include "kit/base/FileStore.h"
#include "kit/base/MainThread.h"
#include "kit/base/NeverDestroyed.h"
#include "kit/base/NotificationCenter.h"
#include "kit/base/ProcessState.h"
#include "kit/base/RunLoop.h"
#include "kit/base/Timer.h"
#include "kit/services/PushSpool.h"
#include "kit/services/RemoteNotificationDelegate.h"
#include "kit/ui/Application.h"

#include <map>
#include <random>
#include <set>
#include <utility>

namespace kit {

namespace {

constexpr std::size_t kDeviceTokenSize = 32;

std::filesystem::path deviceTokenPath()
{
    return AppFolders::config() / "push-token";
}

// The install's token as the config folder keeps it; nothing when there is none. A file of the
// wrong size is moved aside, never overwritten.
std::optional<std::string> keptDeviceToken()
{
    auto path = deviceTokenPath();
    auto file = FileStore::read(path);
    if (file.status == FileStore::Status::Ok && file.bytes.size() == kDeviceTokenSize)
        return std::move(file.bytes);
    if (file.status != FileStore::Status::Missing)
        FileStore::moveAside(path);
    return std::nullopt;
}

// A new install's token, from the system's random source.
std::string newDeviceToken()
{
    std::random_device random;
    std::uniform_int_distribution<int> byte(0, 255);
    std::string bytes(kDeviceTokenSize, '\0');
    for (char& b : bytes)
        b = static_cast<char>(byte(random));
    return bytes;
}

std::shared_ptr<RemoteNotificationDelegate> remoteNotificationDelegate()
{
    return std::dynamic_pointer_cast<RemoteNotificationDelegate>(Application::shared().delegate());
}

void handToDelegate(const Value& remoteNotification)
{
    if (auto delegate = remoteNotificationDelegate())
        delegate->didReceiveRemoteNotificationWithCompletion(Application::shared(), remoteNotification,
            [](BackgroundFetchResult) {});
}

// What a look hands to the main thread: a remote notification's payload, or an array of stored
// messages that arrived one after another.
using HandOver = std::pair<PushSpool::Kind, Value>;

// The look's arrivals in the order their files were taken, each stored message in its file's place
// and what was stored before this look ahead of them all. A remote notification is handed over only
// once its file is gone, so it never comes twice.
std::vector<HandOver> inArrivalOrder(const std::vector<PushSpool::Arrival>& arrivals,
    std::vector<PushService::StoredMessage> stored)
{
    std::set<std::string> ofThisLook;
    for (const auto& arrival : arrivals)
        if (arrival.kind == PushSpool::Kind::Message)
            ofThisLook.insert(arrival.identity);
    Array run;
    std::map<std::string, Value> storedNow;
    for (auto& message : stored) {
        if (ofThisLook.contains(message.identity))
            storedNow.emplace(std::move(message.identity), std::move(message.record));
        else
            run.push_back(std::move(message.record));
    }
    std::vector<HandOver> handOvers;
    auto endRun = [&] {
        if (!run.empty())
            handOvers.emplace_back(PushSpool::Kind::Message, Value(std::exchange(run, {})));
    };
    for (const auto& arrival : arrivals) {
        if (arrival.kind == PushSpool::Kind::Message) {
            if (auto found = storedNow.find(arrival.identity); found != storedNow.end())
                run.push_back(found->second);
        } else if (PushSpool::remove(arrival)) {
            endRun();
            handOvers.emplace_back(PushSpool::Kind::RemoteNotification, arrival.payload);
        }
    }
    endRun();
    return handOvers;
}

} // namespace

PushService& PushService::shared()
{
    static NeverDestroyed<PushService> service;
    static PushService& tracked = ProcessState::track(*service, ProcessState::Stage::Objects, &PushService::reset);
    return tracked;
}

// The token is read, or made and kept, on a queue of its own: the main thread never waits on the
// disk. A new token goes to the delegate before it is kept (one that cannot be kept is still good
// for this run); a registration behind it on the queue reads it kept.
void PushService::registerForRemoteNotifications(Types types)
{
    KIT_ASSERT_MAIN_THREAD();
    m_types = types;
    if (!m_tokenQueue)
        m_tokenQueue = DispatchQueue::makeSerial("kit.PushService.token");
    m_tokenQueue->async([registration = m_registration] {
        auto kept = keptDeviceToken();
        std::string bytes = kept ? *kept : newDeviceToken();
        RunLoop::main().post([registration, token = Data(bytes.begin(), bytes.end())] {
            if (registration != PushService::shared().m_registration)
                return; // for a service reset since
            if (auto delegate = remoteNotificationDelegate())
                delegate->didRegisterForRemoteNotifications(Application::shared(), token);
        });
        if (!kept)
            FileStore::writeAtomically(deviceTokenPath(), bytes);
    });
}

void PushService::start(const LaunchOptions& options)
{
    KIT_ASSERT_MAIN_THREAD();
    if (isStarted())
        return;
    if (auto it = options.find("remoteNotification"); it != options.end() && it->second.isDictionary())
        deliverRemoteNotification(it->second);
    m_spoolTimer = Timer::schedule(kSpoolPollInterval, true, [](Timer&) { PushService::shared().pollSpool(); });
}

void PushService::deliverRemoteNotification(Value userInfo)
{
    RunLoop::main().post([userInfo = std::move(userInfo)] { handToDelegate(userInfo); });
}

void PushService::deliverMessage(Value userInfo)
{
    RunLoop::main().post([userInfo = std::move(userInfo)] {
        NotificationCenter::defaultCenter().post(kMessageNotification, &PushService::shared(), {}, userInfo);
    });
}

void PushService::setMessageStore(MessageStore store)
{
    KIT_ASSERT_MAIN_THREAD();
    m_messageStore = std::move(store);
}

// Off the main thread: one look at the spool. Messages are removed only once stored.
void PushService::pollSpool()
{
    KIT_ASSERT_MAIN_THREAD();
    if (m_pollInFlight)
        return;
    m_pollInFlight = true;
    if (!m_spoolQueue)
        m_spoolQueue = DispatchQueue::makeSerial("kit.PushService.spool");
    const bool firstAsk = m_messageStore && !m_storeAsked;
    m_storeAsked = m_storeAsked || firstAsk;
    m_spoolQueue->async([store = m_messageStore, firstAsk, folder = PushSpool::defaultFolder()] {
        auto arrivals = PushSpool(folder).peek(kSpoolBatch);
        std::vector<SpooledMessage> messages;
        for (const auto& arrival : arrivals)
            if (arrival.kind == PushSpool::Kind::Message)
                messages.push_back({ arrival.payload, arrival.identity });
        std::optional<std::vector<StoredMessage>> stored;
        if (store && (firstAsk || !messages.empty()) && (stored = store(messages))) {
            for (const auto& arrival : arrivals)
                if (arrival.kind == PushSpool::Kind::Message)
                    PushSpool::remove(arrival);
        }
        auto handOvers = inArrivalOrder(arrivals, stored ? std::move(*stored) : std::vector<StoredMessage> {});
        RunLoop::main().post([handOvers = std::move(handOvers)] {
            auto& service = PushService::shared();
            service.m_pollInFlight = false;
            for (const auto& [kind, value] : handOvers) {
                if (kind == PushSpool::Kind::RemoteNotification)
                    handToDelegate(value);
                else
                    NotificationCenter::defaultCenter().post(kMessagesStoredNotification, &service, {}, value);
            }
        });
    });
}

void PushService::reset()
{
    KIT_ASSERT_MAIN_THREAD();
    if (m_spoolTimer)
        m_spoolTimer->invalidate();
    m_spoolTimer.reset();
    if (m_spoolQueue)
        m_spoolQueue->waitIdle();
    if (m_tokenQueue)
        m_tokenQueue->waitIdle();
    ++m_registration;
    m_messageStore = {};
    m_pollInFlight = false;
    m_storeAsked = false;
    m_types = Types::None;
    m_deviceToken.reset();
}

} // namespace kit
