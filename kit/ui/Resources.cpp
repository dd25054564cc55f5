#include "kit/ui/Resources.h"

#include <cstdlib>
#include <mutex>
#include <optional>
#include <system_error>

namespace kit {

namespace {

std::mutex s_mutex;
std::optional<std::filesystem::path> s_found;

bool hasImages(const std::filesystem::path& folder)
{
    std::error_code error;
    return std::filesystem::is_directory(folder / "images", error);
}

std::filesystem::path search()
{
    if (const char* source = std::getenv("NV_SOURCE_DIR"); source && *source)
        if (auto folder = std::filesystem::path(source) / "resources"; hasImages(folder))
            return folder;
    std::error_code error;
    auto executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error) {
        for (auto dir = executable.parent_path(); !dir.empty(); dir = dir.parent_path()) {
            if (hasImages(dir / "resources"))
                return dir / "resources";
            if (hasImages(dir / "share" / "nurrivideo" / "resources"))
                return dir / "share" / "nurrivideo" / "resources";
            if (dir == dir.root_path())
                break;
        }
    }
    return NV_SOURCE_RESOURCES;
}

} // namespace

std::filesystem::path Resources::folder()
{
    std::lock_guard lock(s_mutex);
    if (!s_found)
        s_found = search();
    return *s_found;
}

} // namespace kit
