/*
 * Converts each decoded audio frame to interleaved float at the output's rate and channel count.
 * convert settles the frame's channel layout, lets configureFor build or reuse the swresample
 * context, then sizes the output from what the context can return and trims it to what it wrote.
 * The context is rebuilt only when the input's sample format, rate or layout changes.
 */
#include "kit/media/Resampler.h"

extern "C" {
#include <libswresample/swresample.h>
}

namespace kit {

Resampler::Resampler(int outputRate, int outputChannels)
    : m_outputRate(outputRate)
    , m_outputChannels(outputChannels)
{
}

Resampler::~Resampler()
{
    swr_free(&m_context);
    // m_inputLayout is the object's own copy, made in configureFor.
    av_channel_layout_uninit(&m_inputLayout);
}

bool Resampler::convert(const AVFrame& frame, std::vector<float>& samples)
{
    AVChannelLayout layout {};
    // Some decoders only give a channel count; take the usual layout for it.
    if (frame.ch_layout.order == AV_CHANNEL_ORDER_UNSPEC)
        av_channel_layout_default(&layout, frame.ch_layout.nb_channels);
    else if (av_channel_layout_copy(&layout, &frame.ch_layout) < 0)
        return false;
    bool ready = configureFor(frame, layout);
    // configureFor keeps its own copy, so the local layout is released here on every path.
    av_channel_layout_uninit(&layout);
    if (!ready)
        return false;

    // A count of zero or less yields an empty buffer and still counts as success.
    int capacity = swr_get_out_samples(m_context, frame.nb_samples);
    if (capacity <= 0) {
        samples.clear();
        return true;
    }
    // Interleaved float is one plane: 1024 stereo samples take 2048 floats.
    samples.resize(static_cast<std::size_t>(capacity) * m_outputChannels);
    auto* output = reinterpret_cast<std::uint8_t*>(samples.data());
    int converted = swr_convert(m_context, &output, capacity, const_cast<const std::uint8_t**>(frame.extended_data),
        frame.nb_samples);
    if (converted < 0)
        return false;
    samples.resize(static_cast<std::size_t>(converted) * m_outputChannels);
    return true;
}

bool Resampler::configureFor(const AVFrame& frame, const AVChannelLayout& layout)
{
    if (m_context && frame.format == m_inputFormat && frame.sample_rate == m_inputRate
        && av_channel_layout_compare(&layout, &m_inputLayout) == 0)
        return true;

    // Any samples still held by the old context are dropped with it.
    swr_free(&m_context);
    AVChannelLayout outputLayout {};
    av_channel_layout_default(&outputLayout, m_outputChannels);
    // FFmpeg 5.1 takes the layouts as non-const though it only reads them.
    int status = swr_alloc_set_opts2(&m_context, &outputLayout, AV_SAMPLE_FMT_FLT, m_outputRate,
        const_cast<AVChannelLayout*>(&layout), static_cast<AVSampleFormat>(frame.format), frame.sample_rate, 0,
        nullptr);
    av_channel_layout_uninit(&outputLayout);
    // The context stays null after a failure, so the next frame tries to build it again.
    if (status < 0 || swr_init(m_context) < 0) {
        swr_free(&m_context);
        return false;
    }
    // The input is recorded only after a successful setup, so a failed one is never taken as a
    // match.
    av_channel_layout_uninit(&m_inputLayout);
    av_channel_layout_copy(&m_inputLayout, &layout);
    m_inputRate = frame.sample_rate;
    m_inputFormat = frame.format;
    return true;
}

} // namespace kit
