#pragma once

#include <filesystem>
#include <string_view>

// Test media made with the ffmpeg tool: once per build tree (under a lock, as the test processes
// run side by side), then copied into this process's temporary home (NURRIVIDEO_HOME), inside the
// caches folder where the player accepts local files.
//   clip.mp4, clip.ts   3 s of test pattern (320 × 240, 25 fps, a key frame every second) and tone
//   part1.mp4, part2.mp4   2 s each, for segment lists
//   red.mp4   1 s of plain red, no sound
//   counter.mp4   4 s (320 × 240, 25 fps, a key frame every 2 s) with each picture's frame number
//                 burnt in as eight black or white bars, and tone
class MediaFiles {
public:
    static void prepare();
    static void cleanUp();
    // A file in the caches folder.
    static std::filesystem::path path(std::string_view name);
    // The same file copied outside the caches folder.
    static std::filesystem::path outside(std::string_view name);
    static std::filesystem::path folder();
};
