#pragma once

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>

namespace kit::testing {

// Runs the sources' scripts/make-media (found through NV_SOURCE_DIR, which CTest sets) into a
// folder of the build tree. The script leaves a folder complete for its current recipe alone, so
// the media is made once per build tree and again whenever the recipe changes, and it lets one
// test process at a time make it.
inline ::testing::AssertionResult makeSampleMedia(const std::filesystem::path& folder)
{
    const char* sources = std::getenv("NV_SOURCE_DIR");
    const std::filesystem::path script = std::filesystem::path(sources ? sources : ".") / "scripts" / "make-media";
    // Appended, not "'" + path: GCC 12 takes the insert at the front for an overlapping copy.
    const std::string command
        = std::string("'").append(script.string()).append("' '").append(folder.string()).append("' >/dev/null");
    const int status = std::system(command.c_str());
    if (status != 0)
        return ::testing::AssertionFailure() << script << " failed with status " << status;
    return ::testing::AssertionSuccess();
}

} // namespace kit::testing
