#include "src/store/KSBDownloadRecord.h"

#include "kit/base/AppFolders.h"

#include <string>

namespace KSBDownloadRecord {

namespace {

// Episode ids are numbers: only an id text of 1 to 20 ASCII digits names a file. Anything else (a
// dot, a slash, a blank, a letter, a character of another script) could reach outside the download
// folder or clash on some file system, so such a record has no file at all.
bool isPlainName(std::string_view text)
{
    if (text.empty() || text.size() > 20)
        return false;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
    }
    return true;
}

std::optional<std::string> fileNameOf(const kit::Value& id, std::string_view extension)
{
    std::string text = id.decimalText();
    if (!isPlainName(text))
        return std::nullopt;
    return text + std::string(extension);
}

} // namespace

std::optional<std::filesystem::path> finishedFilePath(const kit::Value& id)
{
    auto name = fileNameOf(id, ".mp4");
    if (!name)
        return std::nullopt;
    return kit::AppFolders::downloads() / *name;
}

std::optional<std::filesystem::path> partialFilePath(const kit::Value& id)
{
    auto name = fileNameOf(id, ".mp4.temp");
    if (!name)
        return std::nullopt;
    return kit::AppFolders::downloadsTemp() / *name;
}

} // namespace KSBDownloadRecord
