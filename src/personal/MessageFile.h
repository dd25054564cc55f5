#pragma once

#include "kit/base/Value.h"

#include <filesystem>

// "Message.plist" as the message pages read and change it: the system messages, oldest first
// (see KSBMessageRecord). The in-app-message intake appends to it; the list marks messages read.
class MessageFile {
public:
    MessageFile() = delete;

    static std::filesystem::path path();
    // The stored messages; none when the file is missing or cannot be read. Anything in the list
    // that is not a message is left out.
    static kit::Array read();

    // A message is unread until its "isExamine" reads as a number other than 0; one without it is
    // unread.
    static bool isUnread(const kit::Value& message);

    // Marks the message read in the file. The file is read again under its lock, since a message
    // may have arrived after the caller read it, and only the first unread record equal to the
    // caller's is changed. Nothing is written when there is none (a damaged file stays as it is).
    static bool markRead(const kit::Value& message);
};
