/*
 * Builds the options a run starts from before the command line is read. Each folder comes from its
 * environment variable when that variable is set and not empty; otherwise it falls back to a
 * built-in folder or one under the cache folder.
 */
#include "devserver/ServerOptions.h"

#include <cstdlib>

namespace devserver {

namespace {

// An unset variable and one set to the empty text both give an empty path.
std::filesystem::path environmentPath(const char* name)
{
    const char* value = std::getenv(name);
    return value && *value ? std::filesystem::path(value) : std::filesystem::path();
}

} // namespace

ServerOptions ServerOptions::defaults()
{
    ServerOptions options;
    options.dataFolder = environmentPath("NURRIVIDEO_DEVSERVER_DATA");
    if (options.dataFolder.empty())
        options.dataFolder = NV_DEVSERVER_DATA_DIR;
    options.mediaFolder = environmentPath("NURRIVIDEO_MEDIA");
    if (options.mediaFolder.empty()) {
        auto cache = environmentPath("XDG_CACHE_HOME");
        // With neither variable set, cache becomes the relative ".cache", so media is looked for
        // under the working folder.
        if (cache.empty())
            cache = environmentPath("HOME") / ".cache";
        options.mediaFolder = cache / "nurrivideo-media";
    }
    return options;
}

} // namespace devserver
