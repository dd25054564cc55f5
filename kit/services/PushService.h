#pragma once

#include "kit/base/NeverDestroyed.h"
#include "kit/base/Value.h"
#include "kit/ui/ApplicationDelegate.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kit {

class DispatchQueue;
class Timer;

// The push service of this system, with no network of its own. Registration hands the
// application delegate a device token made once per install and kept in the config folder.
// Remote notifications and in-app messages arrive from the spool folder (looked at every
// kSpoolPollInterval seconds once the service has started) and from deliverRemoteNotification /
// deliverMessage (the automation driver and tests). Remote notifications go to the application
// delegate when it is a RemoteNotificationDelegate; an in-app message delivered by a call is
// posted on the default notification centre as kMessageNotification with the message as user
// info. Both reach the app on the main thread, in arrival order.
//
// The spool is read off the main thread, up to kSpoolBatch files a look. Its in-app messages go to
// the app's message store, in one call per look on that same background thread, and their files
// are removed only once the store has them in its file. Then the main thread takes the look in the order
// its files were taken: each remote notification in its place, and kMessagesStoredNotification
// once for each run of stored messages between them (what the store answered for an earlier look
// or run comes first), so that a notification that came after a message acts on that message. The
// first look after start asks the store even when no message waits, so the app can take up what an
// earlier run kept but never announced. Without a store, messages wait in the spool.
// Main thread only, except the two deliver calls, which are safe from any thread.
class PushService {
public:
    static PushService& shared();

    enum class Types : unsigned { None = 0, Badge = 1 << 0, Sound = 1 << 1, Alert = 1 << 2 };

    static constexpr const char* kMessageNotification = "kit.PushService.didReceiveMessage";
    static constexpr double kSpoolPollInterval = 0.5;
    static constexpr std::size_t kSpoolBatch = 500;
    // User info: an array of messages the store answered, in the order they arrived, with no
    // remote notification between them.
    static constexpr const char* kMessagesStoredNotification = "kit.PushService.didStoreMessages";

    struct SpooledMessage {
        Value payload;
        std::string identity; // its file's: the same however often that file is read (PushSpool)
    };
    // A message the app is to announce, as the store keeps it, and the identity of the file it came in.
    struct StoredMessage {
        Value record;
        std::string identity;
    };
    // Keeps messages from the spool (none, at the first look), skipping those whose identity it
    // already holds. Runs off the main thread. Answers the messages the app is to announce, in the
    // order they arrived, or nothing until its file holds them (their files stay for the next look).
    using MessageStore
        = std::function<std::optional<std::vector<StoredMessage>>(const std::vector<SpooledMessage>& messages)>;
    void setMessageStore(MessageStore store);

    // Asks for the given kinds of notification; the device token, read or made off the main thread,
    // reaches the application delegate on the main thread later.
    void registerForRemoteNotifications(Types types);
    Types registeredTypes() const { return m_types; }

    // The app hands the token back to the service; absent until it does.
    void registerDeviceToken(const Data& token) { m_deviceToken = token; }
    const std::optional<Data>& deviceToken() const { return m_deviceToken; }

    // Starts taking in arrivals. A remote notification the app was launched with (under
    // "remoteNotification" in the launch options) is delivered first.
    void start(const LaunchOptions& options);
    bool isStarted() const { return m_spoolTimer != nullptr; }

    // The service's own receipt of a remote notification the app was given. With no server to
    // report to there is nothing to do; the app calls it all the same.
    void handleRemoteNotification(const Value&) { }

    // Arrivals, delivered on the main thread after what was delivered before them.
    void deliverRemoteNotification(Value userInfo);
    void deliverMessage(Value userInfo);

    // Starts a look at the spool folder now, unless one is under way (the poll runs it too).
    void pollSpool();
    // True while a look at the spool has not yet reached the main thread.
    bool isPollingSpool() const { return m_pollInFlight; }

    // Back to a service that has not registered or started (tests, between cases).
    void reset();

private:
    friend class NeverDestroyed<PushService>;
    PushService() = default;

    Types m_types { Types::None };
    std::optional<Data> m_deviceToken;
    std::shared_ptr<Timer> m_spoolTimer;
    std::shared_ptr<DispatchQueue> m_spoolQueue;
    std::shared_ptr<DispatchQueue> m_tokenQueue;
    std::uint64_t m_registration { 0 }; // counts resets: a token on its way to a reset service is dropped
    MessageStore m_messageStore;
    bool m_pollInFlight { false };
    bool m_storeAsked { false }; // since start, by a look that had a store
};

constexpr PushService::Types operator|(PushService::Types a, PushService::Types b)
{
    return static_cast<PushService::Types>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}
constexpr bool operator&(PushService::Types a, PushService::Types b)
{
    return (static_cast<unsigned>(a) & static_cast<unsigned>(b)) != 0;
}

} // namespace kit
