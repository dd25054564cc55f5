#pragma once

#include "kit/ui/Backend.h"

#include <filesystem>

namespace kit {

// No window: the run loop alone. Nothing is drawn until asked for with snapshot().
class HeadlessBackend : public Backend {
public:
    int run() override;
    void pump() override { }
    // Writes the key window as a PNG.
    static bool snapshot(const std::filesystem::path& path);
};

} // namespace kit
