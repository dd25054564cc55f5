#pragma once

#include "kit/base/Value.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace kit {

// Where push notifications and in-app messages come from on this system: a folder that the
// devserver, a script or a test drops JSON files into. Each file holds one arrival:
//
//     {"kind": "remote",  "payload": {"type": 2, "params": "..."}}
//     {"kind": "message", "payload": {"content": {"data": {...}}}}
//
// Files are taken in name order, so writers give them sortable names (a sequence number or a
// time stamp). Only names ending in ".json" and not starting with "." are looked at: a writer
// writes under a dot-name (or elsewhere on the same file system) and renames the finished file
// in. A file is read first and removed only once what it carries has been handed over, so a
// process killed in between finds it again (each arrival carries the identity of its file, the
// same however often that file is read and different for every file dropped, even with the same
// bytes, for the taker to skip what it already has); a malformed file (not a JSON object, an
// unknown kind, a payload that is not an object, too large) is moved aside under a name that is
// never taken again.
class PushSpool {
public:
    enum class Kind { RemoteNotification, Message };
    struct Arrival {
        Kind kind { Kind::RemoteNotification };
        Value payload;
        // "<file name>:<inode>:<last change, seconds.nanoseconds>:<MD5 of the bytes>"
        std::string identity;
        std::filesystem::path file;
    };

    explicit PushSpool(std::filesystem::path folder);
    // home/push-spool
    static std::filesystem::path defaultFolder();

    const std::filesystem::path& folder() const { return m_folder; }

    // Reads up to `limit` waiting files, in name order, and leaves them in place. The folder is
    // created when missing.
    std::vector<Arrival> peek(std::size_t limit);
    // Removes the file of an arrival that has been handed over. False when it is still there.
    static bool remove(const Arrival& arrival);

    static constexpr std::uintmax_t kMaxFileSize = 1 << 20;

private:
    std::vector<std::filesystem::path> waitingFiles() const;

    std::filesystem::path m_folder;
};

} // namespace kit
