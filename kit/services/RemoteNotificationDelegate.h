#pragma once

#include "kit/base/Value.h"

#include <functional>

namespace kit {

class Application;

// What a background fetch triggered by a remote notification came to.
enum class BackgroundFetchResult { NewData, NoData, Failed };

// The application delegate's side of push: the device token once registration is done, and each
// remote notification as it arrives. An application delegate that takes remote notifications
// derives from this as well as from ApplicationDelegate; the push service finds it through the
// shared application. Everything arrives on the main thread. Every operation has a default.
class RemoteNotificationDelegate {
public:
    virtual ~RemoteNotificationDelegate() = default;

    virtual void didRegisterForRemoteNotifications(Application&, const Data& /*deviceToken*/) { }
    virtual void didReceiveRemoteNotification(Application&, const Value& /*userInfo*/) { }
    // The entry the service calls. By default it goes on to the plain entry and reports no new
    // data, so a delegate overrides whichever of the two it needs.
    virtual void didReceiveRemoteNotificationWithCompletion(Application& application, const Value& userInfo,
        const std::function<void(BackgroundFetchResult)>& completion)
    {
        didReceiveRemoteNotification(application, userInfo);
        completion(BackgroundFetchResult::NoData);
    }
};

} // namespace kit
