#include "kit/media/AudioOutput.h"

#include "kit/base/ProcessState.h"

#include <algorithm>

namespace kit {

namespace {

// The application's volume, read by every sound callback; full again at a reset of the process state.
std::atomic<float>& globalGainSetting()
{
    static std::atomic<float> gain { 1.0f };
    [[maybe_unused]] static const bool tracked = [] {
        ProcessState::onReset(ProcessState::Stage::Objects, [] { gain = 1.0f; });
        return true;
    }();
    return gain;
}

} // namespace

AudioOutput::AudioOutput(FrameQueue<AudioChunk>& chunks, const PacketQueue& packets, Clock& clock)
    : m_chunks(chunks)
    , m_packets(packets)
    , m_clock(clock)
{
}

// The sink goes first: closing it waits for a fill that may still be using this object. (While it
// closes, the pointer to it already reads empty: fill() must not go through it.)
AudioOutput::~AudioOutput()
{
    m_sink.reset();
}

void AudioOutput::setGlobalGain(double gain)
{
    globalGainSetting() = static_cast<float>(std::clamp(gain, 0.0, 1.0));
}

double AudioOutput::globalGain()
{
    return globalGainSetting().load();
}

AudioSink::Format AudioOutput::open(AudioSink::Format wanted)
{
    m_sink = AudioSink::open(wanted, [this](float* samples, int frames) { fill(samples, frames); });
    m_format = m_sink->format();
    m_latency = m_sink->latency();
    return m_format;
}

void AudioOutput::start()
{
    m_sink->start();
}

bool AudioOutput::takeNextChunk()
{
    while (auto chunk = m_chunks.pop()) {
        if (chunk->serial != m_packets.serial() || chunk->samples.empty())
            continue;
        m_current = std::move(*chunk);
        m_offset = 0;
        return true;
    }
    return false;
}

void AudioOutput::fill(float* samples, int frames)
{
    double callbackTime = Clock::now();
    std::size_t wanted = static_cast<std::size_t>(frames) * m_format.channels;
    std::size_t written = 0;
    if (!m_paused) {
        float gain = globalGainSetting().load();
        while (written < wanted) {
            bool stale = m_current.serial != m_packets.serial();
            if ((stale || m_offset >= m_current.samples.size()) && !takeNextChunk())
                break;
            std::size_t count = std::min(wanted - written, m_current.samples.size() - m_offset);
            const float* source = m_current.samples.data() + m_offset;
            std::transform(source, source + count, samples + written, [gain](float s) { return s * gain; });
            written += count;
            m_offset += count;
        }
        if (written > 0) {
            double played = static_cast<double>(m_offset) / m_format.channels / m_format.sampleRate;
            m_clock.setAt(m_current.pts + played - m_latency, m_current.serial, callbackTime);
        }
    }
    std::fill(samples + written, samples + wanted, 0.0f);
    m_hasPending = m_offset < m_current.samples.size() && m_current.serial == m_packets.serial();
}

} // namespace kit
