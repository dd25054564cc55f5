#pragma once

#include <filesystem>

namespace kit {

// The app's folders. Everything lives under the home folder: $NURRIVIDEO_HOME when set, else
// $XDG_DATA_HOME/nurrivideo (~/.local/share/nurrivideo). The environment is read on every call,
// so a test can move the home folder. Folders are created on first use.
class AppFolders {
public:
    static std::filesystem::path home();
    static std::filesystem::path config();        // home/config   (settings, user defaults)
    static std::filesystem::path caches();        // home/caches   (record files, image cache)
    static std::filesystem::path downloads();     // caches/DownLoad
    static std::filesystem::path downloadsTemp(); // caches/DownLoad/temp
};

} // namespace kit
