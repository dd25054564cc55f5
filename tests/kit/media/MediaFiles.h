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
//   corner.mp4   1 s of blue (96 × 64, no sound) with a red block in the top left corner
//   corner-90.mp4, corner-180.mp4, corner-270.mp4   the same stored picture with a display matrix
//                 that turns it 90, 180 or 270 degrees anticlockwise
//   corner-422.mp4, corner-422-90.mp4, corner-422-270.mp4   corner.mp4 in High 4:2:2, upright and
//                 turned 90 or 270 degrees anticlockwise; corner-prores-90.mov the same in ProRes
//                 (10-bit 4:2:2) turned 90 degrees
//   portrait-360.mp4   1 s of test pattern stored 640 × 360, turned 90 degrees to 360 × 640
//   subtitled.mp4   clip.mp4's 3 s of picture and sound, with a subtitle track that runs to 6 s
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
