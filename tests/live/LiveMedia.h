#pragma once

#include <filesystem>

// A devserver media folder holding a short loop of live segments ("live/seg-NNN.ts", 2-second
// H.264 + AAC transport-stream pieces), made with the ffmpeg tool once per build tree, under a
// lock, as the test processes run side by side.
class LiveMedia {
public:
    // The folder; empty when the segments could not be made.
    static std::filesystem::path folder();
};
