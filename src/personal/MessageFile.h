#pragma once

#include "kit/base/Value.h"

#include <filesystem>

class RecordStore;

// "Message.plist" as the message pages read and change it: the system messages, oldest first
// (see KSBMessageRecord). The in-app-message intake appends to it; the list marks messages read.
class MessageFile {
public:
    MessageFile() = delete;

    static std::filesystem::path path();
    static RecordStore& store();
    // The stored messages; none when the file is missing or cannot be read. Anything in the list
    // that is not a message is left out.
    static kit::Array read();

    // A message is unread until its "isExamine" reads as a number other than 0; one without it is
    // unread.
    static bool isUnread(const kit::Value& message);

    // Marks the message read in the stored list, as it stands (a message may have arrived after the
    // caller read it, in this process or another), changing only the first unread record equal to
    // the caller's. Nothing is written when there is none (a damaged file stays as it is).
    static bool markRead(const kit::Value& message);
};
