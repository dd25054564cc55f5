#pragma once

#include "kit/media/FFmpeg.h"

#include <vector>

struct SwrContext;

namespace kit {

// Converts decoded audio of any layout, rate and sample format to the output's interleaved float.
class Resampler {
public:
    Resampler(int outputRate, int outputChannels);
    ~Resampler();
    Resampler(const Resampler&) = delete;
    Resampler& operator=(const Resampler&) = delete;

    // Replaces `samples` with the converted frame; false when the frame cannot be converted.
    bool convert(const AVFrame& frame, std::vector<float>& samples);

private:
    bool configureFor(const AVFrame& frame, const AVChannelLayout& layout);

    SwrContext* m_context { nullptr };
    int m_outputRate { 0 };
    int m_outputChannels { 0 };
    AVChannelLayout m_inputLayout {};
    int m_inputRate { 0 };
    int m_inputFormat { -1 };
};

} // namespace kit
