/*
 * Runs one thread that, every 10 ms, passes the fill callback as many frames as the clock says
 * have passed and uses them no further; the destructor stops and joins it.
 */
#include "kit/media/NullAudioSink.h"

#include "kit/media/Clock.h"

#include <chrono>
#include <cmath>

namespace kit {

NullAudioSink::NullAudioSink(Format format, Fill fill)
    : m_format(format)
    , m_fill(std::move(fill))
{
}

NullAudioSink::~NullAudioSink()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

void NullAudioSink::start()
{
    if (!m_thread.joinable())
        m_thread = std::thread([this] { run(); });
}

void NullAudioSink::run()
{
    constexpr double kTurn = 0.01;
    double consumedUntil = Clock::now();
    std::unique_lock lock(m_mutex);
    while (!m_wake.wait_for(lock, std::chrono::duration<double>(kTurn), [&] { return m_stopping; })) {
        double now = Clock::now();
        // Only whole frames are taken and the fraction carries over: at 48000 Hz, 10.02 ms gives
        // 480 frames and moves consumedUntil on by exactly 10 ms.
        auto frames = static_cast<int>(std::floor((now - consumedUntil) * m_format.sampleRate));
        if (frames <= 0)
            continue;
        consumedUntil += static_cast<double>(frames) / m_format.sampleRate;
        m_scratch.resize(static_cast<std::size_t>(frames) * m_format.channels);
        // The lock is released while filling, so the destructor can set m_stopping meanwhile.
        lock.unlock();
        m_fill(m_scratch.data(), frames);
        lock.lock();
    }
}

} // namespace kit
