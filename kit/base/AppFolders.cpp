/*
 * Resolves the app's folders from the environment on every call and creates each folder before
 * returning it. Each accessor builds on home(), so every level on the way is created too.
 */
#include "kit/base/AppFolders.h"

#include <cstdlib>
#include <system_error>

namespace kit {

namespace {

// Unset and empty both give an empty path.
std::filesystem::path fromEnvironment(const char* name)
{
    const char* value = std::getenv(name);
    if (!value || !*value)
        return {};
    return value;
}

// Creation failures are left for the first real write to report.
std::filesystem::path created(std::filesystem::path folder)
{
    // The error_code overload keeps create_directories from throwing.
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    return folder;
}

} // namespace

std::filesystem::path AppFolders::home()
{
    if (auto home = fromEnvironment("NURRIVIDEO_HOME"); !home.empty())
        return created(home);
    // The XDG rules ignore a relative XDG_DATA_HOME.
    if (auto data = fromEnvironment("XDG_DATA_HOME"); data.is_absolute())
        return created(data / "nurrivideo");
    // Also reached when XDG_DATA_HOME is unset, empty or relative, since none of those is
    // absolute.
    if (auto user = fromEnvironment("HOME"); !user.empty())
        return created(user / ".local" / "share" / "nurrivideo");
    // With no usable variable, the home folder goes under the system's temporary folder.
    return created(std::filesystem::temp_directory_path() / "nurrivideo");
}

std::filesystem::path AppFolders::config()
{
    return created(home() / "config");
}

std::filesystem::path AppFolders::caches()
{
    return created(home() / "caches");
}

std::filesystem::path AppFolders::downloads()
{
    return created(caches() / "DownLoad");
}

std::filesystem::path AppFolders::downloadsTemp()
{
    return created(downloads() / "temp");
}

} // namespace kit
