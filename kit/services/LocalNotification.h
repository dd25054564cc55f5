#pragma once

#include "kit/base/Value.h"

#include <string>
#include <string_view>

namespace kit {

// A reminder the app schedules for itself: when it fires, what it says, and what it carries.
struct LocalNotification {
    enum class Repeat { None, Daily };
    static constexpr std::string_view kDefaultSound = "default";

    // Seconds on the main run loop's clock (RunLoop::now()); a date already past, or one that is
    // not a finite number, fires at once.
    double fireDate { 0 };
    Repeat repeat { Repeat::None };
    std::string alertBody;
    // Empty: silent.
    std::string soundName;
    // The icon badge number it sets when it fires; 0 leaves the badge as it is.
    int applicationIconBadgeNumber { 0 };
    Value userInfo;
};

} // namespace kit
