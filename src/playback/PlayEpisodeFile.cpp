/*
 * Maps an episode id to its finished download's file name and checks that the file exists. The
 * id's decimal text must be non-empty ASCII letters, digits, "_" or "-", so no separator or dot
 * reaches the path.
 */
#include "src/playback/PlayEpisodeFile.h"

#include "kit/base/AppFolders.h"

#include <algorithm>
#include <filesystem>

namespace PlayEpisodeFile {

namespace {

bool isFileNameCharacter(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == '-';
}

} // namespace

std::optional<std::string> fileName(const kit::Value& episodeId)
{
    const std::string text = episodeId.decimalText();
    if (text.empty() || !std::all_of(text.begin(), text.end(), isFileNameCharacter))
        return std::nullopt;
    return text + ".mp4";
}

bool isDownloaded(const kit::Value& episodeId)
{
    auto name = fileName(episodeId);
    std::error_code error;
    // The error_code overload keeps a filesystem failure from throwing; it counts as not
    // downloaded.
    return name && std::filesystem::is_regular_file(kit::AppFolders::downloads() / *name, error);
}

} // namespace PlayEpisodeFile
