#pragma once

#include <filesystem>
#include <span>

namespace kit {

// Where the app's resources are: $NV_SOURCE_DIR/resources when set, else a "resources" folder
// next to the executable or above it (the build tree), else share/nurrivideo/resources beside
// the install's bin folder, else the source tree the kit was built from.
class Resources {
public:
    static std::filesystem::path folder();
    static std::filesystem::path imagesFolder() { return folder() / "images"; }
    // The pictures of the images folder that the app's pages name (Image::named), each drawn at
    // twice its point size: the gallery shows them, and the drawing tests check each is there.
    static std::span<const char* const> pictureNames();
};

} // namespace kit
