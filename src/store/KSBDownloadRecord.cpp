#include "src/store/KSBDownloadRecord.h"

#include "kit/base/AppFolders.h"

#include <string>

namespace KSBDownloadRecord {

namespace {

// Only an id text of ASCII letters, digits, "_" and "-" names a file: anything else (a dot, a
// slash, a blank, a character of another script) could reach outside the download folder or clash
// on some file system, so such a record has no file at all.
bool isPlainName(std::string_view text)
{
    if (text.empty())
        return false;
    for (char c : text) {
        bool plain = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == '-';
        if (!plain)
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
