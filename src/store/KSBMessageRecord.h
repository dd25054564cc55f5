#pragma once

#include <string_view>

// One system message: the server's message dictionary as received, in "Message.plist" in the caches
// folder, oldest first, plus whether it has been read. Every other field is kept as the server sent it.
namespace KSBMessageRecord {

inline constexpr std::string_view fileName = "Message.plist";

inline constexpr std::string_view isExamine = "isExamine";   // text: "0" unread, "1" read
inline constexpr std::string_view title = "title";           // text: the message title
inline constexpr std::string_view content = "content";       // text: the message itself
inline constexpr std::string_view createtime = "createtime"; // text: the date, a blank, the time of day
// text: the identity of the spool file the message came in, so a file read twice is kept once
inline constexpr std::string_view spoolIdentity = "SpoolIdentity";
// number: spool messages in the order they were kept, from 1; "NewsPage" counts those up to
// AppDefaults::newsPageCountedThrough()
inline constexpr std::string_view spoolSequence = "SpoolSequence";

inline constexpr std::string_view unread = "0";
inline constexpr std::string_view read = "1";

} // namespace KSBMessageRecord
