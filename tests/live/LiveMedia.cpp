/*
 * Makes the live test segments once per process. The first call takes an exclusive file lock, so
 * test processes running side by side wait for each other. It runs ffmpeg only when the stamp file
 * is absent, and writes the stamp only on success. An empty path means the lock or the generation
 * failed.
 */
#include "LiveMedia.h"

#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Name of the stamp file whose presence marks a finished generation.
constexpr const char* kStamp = "ready-1";

bool generate(const fs::path& folder)
{
    fs::create_directories(folder / "live");
    // Six seconds cut into 2-second pieces make three segments. A keyframe every 50 frames at 25
    // fps lets each piece start on one.
    const std::string command
        = "ffmpeg -v error -nostdin -y -f lavfi -i testsrc=size=320x180:rate=25:duration=6 "
          "-f lavfi -i sine=frequency=330:sample_rate=44100:duration=6 "
          "-c:v libx264 -preset ultrafast -pix_fmt yuv420p -r 25 -g 50 -keyint_min 50 -sc_threshold 0 "
          "-c:a aac -b:a 64k -ar 44100 -ac 2 -shortest -f hls -hls_time 2 -hls_list_size 0 "
          "-hls_segment_filename '"
        + (folder / "live" / "seg-%03d.ts").string() + "' '" + (folder / "live" / "loop.m3u8").string() + "'";
    return std::system(command.c_str()) == 0;
}

} // namespace

fs::path LiveMedia::folder()
{
    static const fs::path made = [] {
        const fs::path folder = NV_LIVE_MEDIA_DIR;
        fs::create_directories(folder);
        const int lock = ::open((folder / ".lock").c_str(), O_CREAT | O_RDWR, 0600);
        if (lock < 0 || ::flock(lock, LOCK_EX) != 0)
            return fs::path();
        bool ready = fs::exists(folder / kStamp);
        if (!ready && generate(folder)) {
            ::close(::open((folder / kStamp).c_str(), O_CREAT | O_WRONLY, 0600));
            ready = true;
        }
        ::close(lock);
        return ready ? folder : fs::path();
    }();
    return made;
}
