#pragma once

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <sys/file.h>
#include <unistd.h>

namespace kit::testing {

// Runs the sources' scripts/make-media (found through NV_SOURCE_DIR, which CTest sets) into a
// folder of the build tree. The script leaves a folder complete for its current recipe alone, so
// the media is made once per build tree and again whenever the recipe changes; a lock shared by
// the test processes keeps two from making it at once.
inline ::testing::AssertionResult makeSampleMedia(const std::filesystem::path& folder)
{
    const char* sources = std::getenv("NV_SOURCE_DIR");
    const std::filesystem::path script = std::filesystem::path(sources ? sources : ".") / "scripts" / "make-media";
    std::filesystem::create_directories(folder);
    const int lock = ::open((folder / ".lock").c_str(), O_CREAT | O_RDWR, 0600);
    if (lock < 0 || ::flock(lock, LOCK_EX) != 0)
        return ::testing::AssertionFailure() << "cannot lock " << folder;
    const std::string command = "'" + script.string() + "' '" + folder.string() + "' >/dev/null";
    const int status = std::system(command.c_str());
    ::close(lock);
    if (status != 0)
        return ::testing::AssertionFailure() << script << " failed with status " << status;
    return ::testing::AssertionSuccess();
}

} // namespace kit::testing
