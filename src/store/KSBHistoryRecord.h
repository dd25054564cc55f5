#pragma once

#include "kit/base/Value.h"

#include <cstdint>
#include <string_view>

// One watched episode: a dictionary in "historyMovie.plist" in the caches folder, newest first. The
// play page writes it; the store reads "movieId", "whichNum" and "CurrentTime" to find the last
// episode watched of a video.
namespace KSBHistoryRecord {

inline constexpr std::string_view fileName = "historyMovie.plist";

inline constexpr std::string_view VideoTypeName = "VideoTypeName"; // text: the video's category name
inline constexpr std::string_view TotalNum = "TotalNum";           // integer: the number of episodes
inline constexpr std::string_view Name = "Name";                   // text: the video's name
inline constexpr std::string_view VideoType = "VideoType";         // dictionary: the video's category record
inline constexpr std::string_view CanSave = "CanSave";             // boolean, present only when true
inline constexpr std::string_view Id = "Id";                       // text: the episode id, the record's identity
inline constexpr std::string_view ComplexFlag = "ComplexFlag";     // boolean
inline constexpr std::string_view movieId = "movieId";             // text: the video's id
inline constexpr std::string_view thirdType = "thirdType";         // text
inline constexpr std::string_view Picture = "Picture";             // data: the poster
inline constexpr std::string_view URLString = "URLString";         // text: the source address
inline constexpr std::string_view TotalTime = "TotalTime";         // integer: the duration in milliseconds
inline constexpr std::string_view CurrentTime = "CurrentTime";     // integer: the position in milliseconds
inline constexpr std::string_view whichNum = "whichNum";           // text: the 1-based episode number
inline constexpr std::string_view Tag = "Tag";                     // text
inline constexpr std::string_view IsDownLoad = "IsDownLoad";       // boolean: the episode has a download record

// No list holds more episodes than this: episode numbers from records are kept within it, so that
// nothing counting onwards from them can overflow.
inline constexpr std::int64_t episodeLimit = 1'000'000'000;

// The 1-based episode number of a "whichNum"; anything that is not a number of at least 1 counts as
// the first episode.
std::int64_t episodeNumber(const kit::Value& whichNum);

// The position to resume at, in milliseconds, from a "CurrentTime": read as a float and truncated, as
// positions always were; a position no video has (negative, not a number, past any length) is 0.
std::int64_t resumePosition(const kit::Value& currentTime);

} // namespace KSBHistoryRecord
