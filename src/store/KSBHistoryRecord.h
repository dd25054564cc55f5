#pragma once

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

} // namespace KSBHistoryRecord
