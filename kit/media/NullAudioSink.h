#pragma once

#include "kit/media/AudioSink.h"

#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace kit {

// Stands in for a sound device when none opens (servers, CI): a thread takes the samples that
// would have been heard since its last turn and drops them.
class NullAudioSink final : public AudioSink {
public:
    NullAudioSink(Format format, Fill fill);
    ~NullAudioSink() override;

    Format format() const override { return m_format; }
    double latency() const override { return 0; }
    void start() override;

private:
    void run();

    Format m_format;
    Fill m_fill;
    std::vector<float> m_scratch;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stopping { false };
    std::thread m_thread;
};

} // namespace kit
