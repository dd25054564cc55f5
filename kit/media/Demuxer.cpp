#include "kit/media/Demuxer.h"

#include "kit/media/Clock.h"
#include "kit/media/SegmentList.h"

#include <algorithm>
#include <cstring>

namespace kit {

Demuxer::~Demuxer()
{
    avformat_close_input(&m_context);
    if (m_scriptIO) {
        av_freep(&m_scriptIO->buffer);
        avio_context_free(&m_scriptIO);
    }
}

int Demuxer::interrupted(void* self)
{
    auto& demuxer = *static_cast<Demuxer*>(self);
    return demuxer.m_aborted || demuxer.deadlinePassed();
}

void Demuxer::armDeadline(double seconds)
{
    m_deadline = Clock::now() + seconds;
}

bool Demuxer::deadlinePassed() const
{
    double deadline = m_deadline.load();
    return deadline > 0 && Clock::now() > deadline;
}

int Demuxer::readScript(void* self, std::uint8_t* buffer, int size)
{
    auto& demuxer = *static_cast<Demuxer*>(self);
    std::size_t left = demuxer.m_script.size() - demuxer.m_scriptOffset;
    if (left == 0)
        return AVERROR_EOF;
    std::size_t count = std::min(left, static_cast<std::size_t>(size));
    std::memcpy(buffer, demuxer.m_script.data() + demuxer.m_scriptOffset, count);
    demuxer.m_scriptOffset += count;
    return static_cast<int>(count);
}

Demuxer::OpenResult Demuxer::failure(int status, const char* what) const
{
    if (deadlinePassed())
        return { false, std::string(what) + ": timed out" };
    return { false, std::string(what) + ": " + ffmpeg::errorText(status) };
}

Demuxer::OpenResult Demuxer::open(const MediaSource& source, double timeout)
{
    m_timeout = timeout;
    armDeadline(timeout);
    m_context = avformat_alloc_context();
    if (!m_context)
        return { false, "out of memory" };
    m_context->interrupt_callback = { &Demuxer::interrupted, this };

    AVDictionary* options = nullptr;
    av_dict_set(&options, "protocol_whitelist", source.protocolWhitelist(), 0);
    std::string formats = source.formatWhitelist();
    const AVInputFormat* format = nullptr;
    const char* url = source.url().c_str();
    if (source.kind() == MediaSource::Kind::Network) {
        av_dict_set_int(&options, "rw_timeout", static_cast<std::int64_t>(timeout * 1e6), 0);
        // A connection that drops mid-way is opened again from where it stopped, after 0 and then
        // 1 second; each read's deadline still bounds the whole attempt.
        av_dict_set(&options, "reconnect", "1", 0);
        av_dict_set(&options, "reconnect_on_network_error", "1", 0);
        av_dict_set(&options, "reconnect_delay_max", "1", 0);
    } else if (source.kind() == MediaSource::Kind::SegmentList) {
        auto script = SegmentList::concatScript(source, m_context->interrupt_callback);
        if (!script)
            return { false, deadlinePassed() ? "segment list: timed out" : "segment list: a file is not playable" };
        m_script = std::move(*script);
        constexpr int kBufferSize = 4096;
        auto* buffer = static_cast<std::uint8_t*>(av_malloc(kBufferSize));
        m_scriptIO = buffer ? avio_alloc_context(buffer, kBufferSize, 0, this, &Demuxer::readScript, nullptr, nullptr)
                            : nullptr;
        if (!m_scriptIO) {
            av_free(buffer);
            return { false, "out of memory" };
        }
        m_context->pb = m_scriptIO;
        format = av_find_input_format("concat");
        // The script only names files this player checked; they are absolute, which "safe" refuses.
        av_dict_set(&options, "safe", "0", 0);
        formats += ",concat";
        url = "";
    }
    if (!formats.empty())
        av_dict_set(&options, "format_whitelist", formats.c_str(), 0);

    int status = avformat_open_input(&m_context, url, format, &options);
    av_dict_free(&options);
    if (status < 0)
        return failure(status, "open");
    if (!headerDescribesStreams()) {
        status = avformat_find_stream_info(m_context, nullptr);
        if (status < 0)
            return failure(status, "stream info");
    }
    // The length the server gave, kept: an answer to a later request may say another.
    m_byteLength = m_context->pb ? avio_size(m_context->pb) : 0;
    disarmDeadline();
    return { true, {} };
}

// An MP4 header already says all the decoders need; probing the streams would only decode frames
// ahead of time (tens of milliseconds for HD) before the source can be prepared.
bool Demuxer::headerDescribesStreams() const
{
    if (std::strncmp(m_context->iformat->name, "mov,", 4) != 0 || m_context->nb_streams == 0)
        return false;
    for (unsigned i = 0; i < m_context->nb_streams; ++i) {
        const AVCodecParameters& stream = *m_context->streams[i]->codecpar;
        bool described = stream.codec_id != AV_CODEC_ID_NONE;
        if (stream.codec_type == AVMEDIA_TYPE_VIDEO)
            described = described && stream.width > 0 && stream.height > 0 && stream.extradata_size > 0;
        else if (stream.codec_type == AVMEDIA_TYPE_AUDIO)
            described = described && stream.sample_rate > 0 && stream.ch_layout.nb_channels > 0;
        if (!described)
            return false;
    }
    return true;
}

Demuxer::ReadResult Demuxer::read(AVPacket* packet)
{
    armDeadline(m_timeout);
    int status = av_read_frame(m_context, packet);
    bool timedOut = deadlinePassed();
    disarmDeadline();
    if (status >= 0) {
        m_failingSince = 0;
        return ReadResult::Packet;
    }
    if (m_aborted)
        return ReadResult::Aborted;
    m_failed = m_failed || timedOut || (m_context->pb && m_context->pb->error) || endedShort();
    if (timedOut)
        return ReadResult::TimedOut;
    // A byte reader that failed also says it reached its end: the error is asked first, or a
    // connection cut mid-way would read as the end of the stream.
    if (m_context->pb && m_context->pb->error)
        return ReadResult::Failed;
    if (status == AVERROR_EOF || (m_context->pb && avio_feof(m_context->pb)))
        return ReadResult::EndOfStream;
    // A damaged packet or a passing network error is read past, but an error that lasts (a
    // stream without a byte reader, such as RTSP, whose server went away) ends the session.
    double now = Clock::now();
    if (m_failingSince == 0)
        m_failingSince = now;
    return now - m_failingSince > m_timeout ? ReadResult::Failed : ReadResult::Again;
}

// The byte reader came to its end before the length of the source. FFmpeg's reconnect hides a
// connection cut mid-way, and an answer to its request for the rest that brings nothing (an empty
// 200) then reads as a clean end: a failed read, all the same.
bool Demuxer::endedShort() const
{
    // The flag itself: avio_feof() would try to read on first.
    return m_context->pb && m_context->pb->eof_reached && m_byteLength > 0 && avio_tell(m_context->pb) < m_byteLength;
}

bool Demuxer::seek(double seconds)
{
    auto target = static_cast<std::int64_t>((seconds + startTime()) * AV_TIME_BASE);
    armDeadline(m_timeout);
    int status = avformat_seek_file(m_context, -1, INT64_MIN, target, INT64_MAX, 0);
    disarmDeadline();
    // A seek reads from a new position (over a new connection, for HTTP): an earlier failure of
    // the byte reader no longer holds, nor the end it implied. Left standing, that end would make
    // FFmpeg answer a seek to just past where the connection stopped with the end of the stream,
    // without trying to read on.
    if (status >= 0 && m_context->pb) {
        m_context->pb->error = 0;
        m_context->pb->eof_reached = 0;
    }
    // Nor does a failure of the reads before it: an end reached from here is judged by what is
    // read from here (a stream that then reads to its end completes).
    if (status >= 0)
        m_failed = false;
    return status >= 0;
}

double Demuxer::duration() const
{
    return m_context->duration > 0 ? static_cast<double>(m_context->duration) / AV_TIME_BASE : 0;
}

double Demuxer::startTime() const
{
    return m_context->start_time != AV_NOPTS_VALUE ? static_cast<double>(m_context->start_time) / AV_TIME_BASE : 0;
}

} // namespace kit
