/*
 * Runs a decoding thread that takes frames from the Decoder, gives each a time in seconds,
 * resamples it to the output format, cuts what comes before a seek's landing point and pushes the
 * resulting chunk to the chunk queue. The thread returns only when decoding is aborted or the
 * chunk queue refuses a push.
 */
#include "kit/media/AudioDecoder.h"

#include <cmath>

namespace kit {

AudioDecoder::AudioDecoder(ffmpeg::CodecContextPtr context, Timing timing, PacketQueue& packets,
    FrameQueue<AudioChunk>& chunks, AudioSink::Format output)
    : m_decoder(std::move(context), packets)
    , m_packets(packets)
    , m_output(output)
    , m_timing(timing)
    , m_chunks(chunks)
    , m_resampler(output.sampleRate, output.channels)
{
}

AudioDecoder::~AudioDecoder()
{
    if (m_thread.joinable())
        m_thread.join();
}

void AudioDecoder::start()
{
    m_thread = std::thread([this] { run(); });
}

bool AudioDecoder::trimToLanding(AudioChunk& chunk) const
{
    double landing = m_packets.landingOf(chunk.serial);
    if (std::isnan(landing) || chunk.pts >= landing || m_output.sampleRate <= 0 || m_output.channels <= 0)
        return true;
    // The frames to skip are rounded from the time gap: landing 10.5 s, pts 10.0 s and 48000 Hz
    // give 24000 frames, and with 2 channels 48000 interleaved samples are erased while pts moves
    // to 10.5.
    auto frames = static_cast<std::size_t>(std::llround((landing - chunk.pts) * m_output.sampleRate));
    std::size_t samples = frames * static_cast<std::size_t>(m_output.channels);
    if (samples >= chunk.samples.size())
        return false;
    chunk.samples.erase(chunk.samples.begin(), chunk.samples.begin() + static_cast<std::ptrdiff_t>(samples));
    chunk.pts += static_cast<double>(frames) / m_output.sampleRate;
    return true;
}

void AudioDecoder::run()
{
    auto frame = ffmpeg::makeFrame();
    // Frames without a timestamp follow on from the previous one.
    double nextPts = 0;
    int serial = -1;
    for (;;) {
        auto result = m_decoder.decode(frame.get());
        if (result == Decoder::Result::Aborted)
            return;
        // End of stream does not end the thread; it keeps asking the decoder until an abort.
        if (result == Decoder::Result::EndOfStream)
            continue;
        // A new serial marks a seek, so the carried-on time is dropped and a frame without a
        // timestamp starts at 0.
        if (m_decoder.serial() != serial) {
            serial = m_decoder.serial();
            nextPts = NAN;
        }
        AudioChunk chunk;
        chunk.serial = serial;
        // A pts of 90000 in a 1/90000 time base with a start time of 0.5 gives 0.5 s.
        chunk.pts = frame->pts != AV_NOPTS_VALUE ? frame->pts * av_q2d(m_timing.timeBase) - m_timing.startTime
                                                 : nextPts;
        if (std::isnan(chunk.pts))
            chunk.pts = 0;
        if (frame->sample_rate > 0)
            nextPts = chunk.pts + static_cast<double>(frame->nb_samples) / frame->sample_rate;
        bool converted = m_resampler.convert(*frame, chunk.samples);
        // The frame is released once converted, so the next decode() can fill it again.
        av_frame_unref(frame.get());
        if (!converted || chunk.samples.empty() || !trimToLanding(chunk))
            continue;
        if (!m_chunks.push(std::move(chunk)))
            return;
    }
}

} // namespace kit
