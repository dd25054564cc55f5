#pragma once

#include "kit/base/Value.h"

#include <optional>
#include <string>

// What the start-up registration ("getUid") leaves behind: the user id every later request
// carries, and the server-driven settings other pages read from the user defaults ("ShareUrl",
// "ShareContent", "CommentUrl", "NoticeContent", "TuiGuang", "IOSDownLoad").
class RegistrationSettings {
public:
    RegistrationSettings() = delete;

    // Puts the stored "uid" back into the shared state, for the requests made before the reply.
    static void restoreUid();

    // Stores a registration reply's "Data". A text is stored as it is and a number as its decimal
    // text; a missing key, a null or any other kind removes the stored setting. A reply without a
    // usable "Uid" keeps the user id already stored, since every later request needs one.
    static void store(const kit::Value& data);

    // Whether the reply lets the disclaimer show: anything but "IOSDownLoad" "0" (the number 0
    // included; a missing key counts as not "0").
    static bool allowsDisclaimer(const kit::Value& data);

private:
    // The text a setting is stored as; nothing when it is to be removed.
    static std::optional<std::string> textOf(const kit::Value& value);
};
