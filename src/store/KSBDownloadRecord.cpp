#include "src/store/KSBDownloadRecord.h"

#include "kit/base/AppFolders.h"

#include <string>

namespace KSBDownloadRecord {

namespace {

std::optional<std::string> fileNameOf(const kit::Value& id, std::string_view extension)
{
    std::string text = id.decimalText();
    if (text.empty() || text == "." || text == ".." || text.find_first_of(std::string_view("/\0", 2)) != std::string::npos)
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
