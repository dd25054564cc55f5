#pragma once

#include "kit/media/FFmpeg.h"
#include "kit/media/MediaSource.h"

#include <atomic>
#include <string>

namespace kit {

// The container of one source: opens it with the source's protocol and format limits, reads its
// packets and seeks in it. Every blocking call runs under a deadline, and abort() ends any of them
// at once from another thread, so a dead host turns into an error within a bounded time.
class Demuxer {
public:
    Demuxer() = default;
    ~Demuxer();
    Demuxer(const Demuxer&) = delete;
    Demuxer& operator=(const Demuxer&) = delete;

    struct OpenResult {
        bool ok { false };
        std::string error;
    };
    // Opens and probes the streams; `timeout` bounds the whole opening and later each read.
    OpenResult open(const MediaSource& source, double timeout);
    void abort() { m_aborted = true; }

    enum class ReadResult { Packet, EndOfStream, Again, TimedOut, Failed, Aborted };
    ReadResult read(AVPacket* packet);
    bool seek(double seconds);
    // Whether a read has failed or timed out, or the bytes ended short of the source's length,
    // since the source was opened or the last seek.
    bool hasFailed() const { return m_failed; }

    AVFormatContext& context() const { return *m_context; }
    // Seconds; 0 for live or unknown.
    double duration() const;
    // Stream times are counted from here (the first timestamp of the source).
    double startTime() const;

private:
    static int interrupted(void* self);
    static int readScript(void* self, std::uint8_t* buffer, int size);
    OpenResult failure(int status, const char* what) const;
    bool headerDescribesStreams() const;
    bool endedShort() const;
    void armDeadline(double seconds);
    void disarmDeadline() { m_deadline = 0; }
    bool deadlinePassed() const;

    AVFormatContext* m_context { nullptr };
    AVIOContext* m_scriptIO { nullptr };
    std::string m_script;
    std::size_t m_scriptOffset { 0 };
    double m_timeout { 15 };
    double m_failingSince { 0 };
    // Of the source's bytes, as the server first said; 0 when unknown.
    std::int64_t m_byteLength { 0 };
    bool m_failed { false };
    std::atomic<bool> m_aborted { false };
    std::atomic<double> m_deadline { 0 };
};

} // namespace kit
