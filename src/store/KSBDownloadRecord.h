#pragma once

#include "kit/base/Value.h"

#include <filesystem>
#include <optional>
#include <string_view>

// One episode's download: a dictionary in "locationMovie.plist" in the caches folder, one per
// episode. These are the keys the app core and the play page touch; the offline pages own the rest
// of the format, and every writer leaves the keys it does not know unchanged.
namespace KSBDownloadRecord {

inline constexpr std::string_view fileName = "locationMovie.plist";

// The notification that hands a record (its user info) to the download queue; the shell passes
// each one on to the personal page, which keeps it and queues it.
inline constexpr const char* kSendUrl = "SendUrl";

inline constexpr std::string_view URLString = "URLString";         // text: the address to download
inline constexpr std::string_view VideoTypeName = "VideoTypeName"; // text, may be absent
inline constexpr std::string_view TotalNum = "TotalNum";           // integer: the video's number of episodes
inline constexpr std::string_view CanSave = "CanSave";             // boolean
inline constexpr std::string_view Name = "Name";                   // text: the video's name
inline constexpr std::string_view Id = "Id";                       // the episode id as the server gives it (a number)
inline constexpr std::string_view movieId = "movieId";             // text: the video's id, which groups its episodes
inline constexpr std::string_view ComplexFlag = "ComplexFlag"; // boolean: the address came through the resolution chain
inline constexpr std::string_view thirdType = "thirdType";     // text
inline constexpr std::string_view Picture = "Picture";         // data: the poster, may be absent
inline constexpr std::string_view IsDownLoad = "IsDownLoad";   // boolean: queued for download
inline constexpr std::string_view IsFinish = "IsFinish";       // boolean
inline constexpr std::string_view whichNum = "whichNum";       // text: the episode's 1-based place, in decimal
inline constexpr std::string_view Tag = "Tag";                 // text, may be absent
inline constexpr std::string_view HaveLoad = "HaveLoad";       // text: decimal bytes received so far
inline constexpr std::string_view TotalFileSize = "TotalFileSize"; // text: decimal total size, maybe with a fraction
inline constexpr std::string_view IsFail = "IsFail";               // text: the last transfer's outcome, absent at first
inline constexpr std::string_view VideoType = "VideoType";         // dictionary: records made from the watch history

// The values of "IsFail".
inline constexpr std::string_view Success = "Success";
inline constexpr std::string_view Fail = "Fail";

// The finished file "DownLoad/<Id>.mp4" and the partial file "DownLoad/temp/<Id>.mp4.temp" of an
// episode in the caches folder. Nothing unless the id's decimal text is 1 to 20 ASCII digits (a
// server-given id must never reach outside the download folder); every
// writer and reader of these files goes through here.
std::optional<std::filesystem::path> finishedFilePath(const kit::Value& id);
std::optional<std::filesystem::path> partialFilePath(const kit::Value& id);

} // namespace KSBDownloadRecord
