#pragma once

#include "kit/base/Value.h"

#include <optional>
#include <string>

// The finished download of an episode, "DownLoad/<Id>.mp4" in the caches folder, as the play page
// plays and requests it. An id makes a file name only when its decimal text is made of letters,
// digits, "_" and "-"; any other episode counts as neither downloaded nor downloadable.
namespace PlayEpisodeFile {

// "<Id>.mp4", or nothing for an id that may not name a file.
std::optional<std::string> fileName(const kit::Value& episodeId);

// Whether the finished file of the episode is in the download folder.
bool isDownloaded(const kit::Value& episodeId);

} // namespace PlayEpisodeFile
