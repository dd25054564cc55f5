#pragma once

#include "kit/media/FFmpeg.h"
#include "kit/media/Orientation.h"

struct AVFilterGraph;
struct AVFilterContext;

namespace kit {

// Turns decoded pictures upright on the decoding thread, with FFmpeg's filters for the stream's
// orientation (transpose, hflip, vflip). The filters are set up for the first picture and again
// whenever the pictures' size or format changes; a picture they cannot take is shown as stored.
class Rotator {
public:
    explicit Rotator(Orientation orientation);
    ~Rotator();
    Rotator(const Rotator&) = delete;
    Rotator& operator=(const Rotator&) = delete;

    // `picture` turned upright, a new frame; null when it is shown as stored (an upright stream,
    // or filters that failed). `picture` itself is left as it is.
    ffmpeg::FramePtr rotate(AVFrame& picture);

private:
    struct Input {
        int width { 0 };
        int height { 0 };
        int format { -1 };
        AVRational sampleAspectRatio { 0, 1 };
        bool operator==(const Input& other) const;
    };
    bool configure(const Input& input);
    void freeGraph();

    Orientation m_orientation;
    Input m_input;
    AVFilterGraph* m_graph { nullptr };
    AVFilterContext* m_source { nullptr };
    AVFilterContext* m_sink { nullptr };
};

} // namespace kit
