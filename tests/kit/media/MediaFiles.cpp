#include "MediaFiles.h"

#include "kit/base/AppFolders.h"

#include <array>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <stdexcept>
#include <string>
#include <sys/file.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

struct Recipe {
    const char* name;
    const char* arguments;
    // A file an earlier recipe made, read as the first input.
    const char* input = nullptr;
};

constexpr const char* kStamp = "ready-5";
// A subtitle that runs to 6 s, for a clip whose container lasts longer than its sound and picture.
constexpr const char* kCueName = "to-six.srt";
constexpr const char* kCue = "1\n00:00:00,000 --> 00:00:06,000\nTo the end\n";
constexpr std::array kRecipes {
    Recipe { "clip.mp4",
        "-f lavfi -i testsrc=size=320x240:rate=25 -f lavfi -i sine=frequency=440:sample_rate=44100 "
        "-t 3 -c:v libx264 -preset ultrafast -g 25 -pix_fmt yuv420p -c:a aac -b:a 64k "
        "-movflags +faststart" },
    Recipe { "clip.ts",
        "-f lavfi -i testsrc=size=320x240:rate=25 -f lavfi -i sine=frequency=440:sample_rate=44100 "
        "-t 3 -c:v libx264 -preset ultrafast -g 25 -pix_fmt yuv420p -c:a aac -b:a 64k" },
    // Its frame number burnt in as eight bars, bit 0 on the left: white for 1, black for 0.
    Recipe { "counter.mp4",
        "-f lavfi -i \"color=c=black:size=320x240:rate=25,"
        "geq=lum='if(mod(floor(N/pow(2,floor(X/40))),2),235,16)':cb=128:cr=128\" "
        "-f lavfi -i sine=frequency=440:sample_rate=44100 -t 4 -c:v libx264 -preset ultrafast "
        "-crf 12 -g 50 -pix_fmt yuv420p -c:a aac -b:a 64k -movflags +faststart" },
    Recipe { "red.mp4",
        "-f lavfi -i color=c=red:size=64x64:rate=25 -t 1 -c:v libx264 -preset ultrafast "
        "-pix_fmt yuv420p -movflags +faststart" },
    Recipe { "part1.mp4",
        "-f lavfi -i testsrc=size=320x240:rate=25 -f lavfi -i sine=frequency=440:sample_rate=44100 "
        "-t 2 -c:v libx264 -preset ultrafast -g 25 -pix_fmt yuv420p -c:a aac -b:a 64k "
        "-movflags +faststart" },
    // 96 × 64 of blue with a red block of 24 × 16 in the top left corner.
    Recipe { "corner.mp4",
        "-f lavfi -i \"color=c=blue:size=96x64:rate=25,drawbox=x=0:y=0:w=24:h=16:color=red:t=fill\" -t 1 "
        "-c:v libx264 -preset ultrafast -pix_fmt yuv420p -movflags +faststart" },
    // corner.mp4 as a phone stores a clip: the same picture, with a display matrix that says how
    // to turn it. FFmpeg 5.1's tool writes `rotate=N` (on a stream copy) as a matrix that turns the
    // picture N degrees anticlockwise, which is how ffplay shows it.
    Recipe { "corner-90.mp4", "-c copy -metadata:s:v rotate=90 -movflags +faststart", "corner.mp4" },
    Recipe { "corner-180.mp4", "-c copy -metadata:s:v rotate=180 -movflags +faststart", "corner.mp4" },
    Recipe { "corner-270.mp4", "-c copy -metadata:s:v rotate=270 -movflags +faststart", "corner.mp4" },
    // corner.mp4 as a phone's pro mode records it, 4:2:2: High 4:2:2 (8-bit) and ProRes (10-bit),
    // turned a quarter either way.
    Recipe { "corner-422.mp4", "-c:v libx264 -preset ultrafast -pix_fmt yuv422p -movflags +faststart", "corner.mp4" },
    Recipe { "corner-422-90.mp4", "-c copy -metadata:s:v rotate=90 -movflags +faststart", "corner-422.mp4" },
    Recipe { "corner-422-270.mp4", "-c copy -metadata:s:v rotate=270 -movflags +faststart", "corner-422.mp4" },
    Recipe { "corner-prores.mov", "-c:v prores_ks -profile:v 2 -pix_fmt yuv422p10le", "corner.mp4" },
    Recipe { "corner-prores-90.mov", "-c copy -metadata:s:v rotate=90", "corner-prores.mov" },
    // A phone's 360p clip: stored 640 × 360, turned a quarter to 360 × 640 (a width 8 past a
    // multiple of 16).
    Recipe { "wide-360.mp4",
        "-f lavfi -i testsrc=size=640x360:rate=25 -t 1 -c:v libx264 -preset ultrafast -pix_fmt yuv420p "
        "-movflags +faststart" },
    Recipe { "portrait-360.mp4", "-c copy -metadata:s:v rotate=90 -movflags +faststart", "wide-360.mp4" },
    // clip.mp4's sound and picture (3 s) in a container that lasts 6 s, by a subtitle track.
    Recipe { "subtitled.mp4",
        "-f lavfi -t 3 -i testsrc=size=320x240:rate=25 -f lavfi -t 3 -i sine=frequency=440:sample_rate=44100 "
        "-map 1:v -map 2:a -map 0:s -c:v libx264 -preset ultrafast -g 25 -pix_fmt yuv420p -c:a aac -b:a 64k "
        "-c:s mov_text -movflags +faststart",
        kCueName },
    Recipe { "part2.mp4",
        "-f lavfi -i testsrc2=size=320x240:rate=25 -f lavfi -i sine=frequency=660:sample_rate=44100 "
        "-t 2 -c:v libx264 -preset ultrafast -g 25 -pix_fmt yuv420p -c:a aac -b:a 64k "
        "-movflags +faststart" },
};

fs::path cacheFolder()
{
    return NV_MEDIA_CACHE_DIR;
}

void generateUnderLock()
{
    fs::create_directories(cacheFolder());
    int lock = ::open((cacheFolder() / ".lock").c_str(), O_CREAT | O_RDWR, 0600);
    if (lock < 0 || ::flock(lock, LOCK_EX) != 0)
        throw std::runtime_error("cannot lock the media cache");
    if (!fs::exists(cacheFolder() / kStamp)) {
        std::ofstream(cacheFolder() / kCueName) << kCue;
        for (const auto& recipe : kRecipes) {
            std::string input = recipe.input ? "-i '" + (cacheFolder() / recipe.input).string() + "' " : "";
            std::string command = "ffmpeg -v error -nostdin -y " + input + recipe.arguments + " '"
                + (cacheFolder() / recipe.name).string() + "'";
            if (std::system(command.c_str()) != 0)
                throw std::runtime_error(std::string("ffmpeg could not make ") + recipe.name);
        }
        ::close(::open((cacheFolder() / kStamp).c_str(), O_CREAT | O_WRONLY, 0600));
    }
    ::close(lock);
}

fs::path s_home;

} // namespace

void MediaFiles::prepare()
{
    generateUnderLock();
    std::string pattern = (fs::temp_directory_path() / "nv-media-XXXXXX").string();
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("cannot make a temporary home");
    s_home = pattern;
    ::setenv("NURRIVIDEO_HOME", s_home.c_str(), 1);
    fs::create_directories(folder());
    fs::create_directories(s_home / "outside");
    for (const auto& recipe : kRecipes) {
        fs::copy_file(cacheFolder() / recipe.name, path(recipe.name));
        fs::copy_file(cacheFolder() / recipe.name, outside(recipe.name));
    }
}

void MediaFiles::cleanUp()
{
    std::error_code ignored;
    fs::remove_all(s_home, ignored);
}

fs::path MediaFiles::folder()
{
    return kit::AppFolders::caches() / "media";
}

fs::path MediaFiles::path(std::string_view name)
{
    return folder() / name;
}

fs::path MediaFiles::outside(std::string_view name)
{
    return s_home / "outside" / name;
}
