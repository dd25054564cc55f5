#include "kit/media/Playback.h"

#include "kit/media/Rotator.h"

extern "C" {
#include <libavutil/cpu.h>
}

#include <algorithm>
#include <cmath>
#include <utility>

namespace kit {

namespace {
constexpr double kTurn = 0.01;
constexpr double kWatchInterval = 0.02;
// The longest wait for the video to get going before sound and pictures start.
constexpr double kLongestWaitForVideo = 1.0;
// After a failed read, an end of the input this far short of the duration is the failure showing
// through, not the end of the source.
constexpr double kEarlyEndMargin = 0.5;
// A stream has enough queued when it has this many packets (so an unevenly interleaved source
// can always feed both decoders)...
constexpr int kEnoughPackets = 25;
// ...but the queues never grow past this, whatever the interleaving.
constexpr std::int64_t kQueueHardLimit = 64 * 1024 * 1024;
} // namespace

Playback::Playback(Settings settings, Callbacks callbacks)
    : m_settings(std::move(settings))
    , m_callbacks(std::move(callbacks))
    , m_audioClock([this] { return m_audioPackets.serial(); })
    , m_videoClock([this] { return m_videoPackets.serial(); })
    , m_monitor(m_settings.bufferSize)
{
}

Playback::~Playback()
{
    requestStop();
    if (m_reader.joinable())
        m_reader.join();
    if (m_watcher.joinable())
        m_watcher.join();
    // Outputs first (they read the decoders' queues), then the decoders.
    m_presenter.reset();
    m_audioOutput.reset();
    m_videoDecoder.reset();
    m_audioDecoder.reset();
}

void Playback::begin()
{
    m_reader = std::thread([this] { run(); });
}

void Playback::requestStop()
{
    {
        std::lock_guard lock(m_readerMutex);
        m_stopping = true;
    }
    m_readerWake.notify_all();
    m_demuxer.abort();
    m_audioPackets.abort();
    m_videoPackets.abort();
    m_audioChunks.abort();
    m_videoPictures.abort();
}

void Playback::emit(Event::Kind kind, std::string message)
{
    Event event;
    event.kind = kind;
    event.message = std::move(message);
    if (kind == Event::Kind::Prepared) {
        event.duration = m_demuxer.duration();
        event.videoWidth = m_videoSize.width;
        event.videoHeight = m_videoSize.height;
    }
    event.percent = m_bufferProgress;
    m_callbacks.onEvent(std::move(event));
}

void Playback::run()
{
    auto opened = m_demuxer.open(m_settings.source, m_settings.networkTimeout);
    if (m_stopping)
        return;
    if (!opened.ok) {
        emit(Event::Kind::Error, opened.error);
        return;
    }
    if (auto error = openStreams()) {
        emit(Event::Kind::Error, *error);
        return;
    }
    m_prepared = true;
    emit(Event::Kind::Prepared);
    m_watcher = std::thread([this] { watch(); });
    readLoop();
}

// Runs beside the reader, which may sit blocked in a network read for as long as the data is late.
void Playback::watch()
{
    std::unique_lock lock(m_readerMutex);
    while (!m_readerWake.wait_for(lock, std::chrono::duration<double>(kWatchInterval),
        [&] { return m_stopping.load(); })) {
        lock.unlock();
        updateStartUp();
        updateBuffering();
        lock.lock();
    }
}

// Sound and pictures start together: after opening and after each seek the outputs wait until the
// video decoder is a few pictures ahead (its frame threads take a moment to get going), rather
// than start the sound at once and drop the pictures that come too late for it. A video that
// does not get going within a second is not waited for any longer.
void Playback::waitForVideo()
{
    if (m_audioStream < 0 || m_videoStream < 0)
        return;
    m_waitingSince = -1;
    m_waitingForVideo = true;
}

void Playback::updateStartUp()
{
    if (!m_waitingForVideo)
        return;
    double now = Clock::now();
    if (m_waitingSince < 0 && !m_userPaused)
        m_waitingSince = now;
    bool ready = m_videoPictures.size() >= kPictureQueueSize
        || m_videoDecoder->finishedSerial() == m_videoPackets.serial();
    bool waitedEnough = m_waitingSince >= 0 && now - m_waitingSince > kLongestWaitForVideo;
    if (!ready && !waitedEnough)
        return;
    m_waitingForVideo = false;
    applyPauseState();
}

ffmpeg::CodecContextPtr Playback::openCodec(const AVStream& stream) const
{
    const AVCodec* codec = avcodec_find_decoder(stream.codecpar->codec_id);
    if (!codec)
        return nullptr;
    ffmpeg::CodecContextPtr context(avcodec_alloc_context3(codec));
    if (!context || avcodec_parameters_to_context(context.get(), stream.codecpar) < 0)
        return nullptr;
    context->pkt_timebase = stream.time_base;
    AVDictionary* options = nullptr;
    const AVCodecParameters& parameters = *stream.codecpar;
    int threads = parameters.codec_type == AVMEDIA_TYPE_VIDEO
        ? VideoDecoder::frameThreads(parameters.width, parameters.height, av_cpu_count())
        : 1;
    av_dict_set_int(&options, "threads", threads, 0);
    int status = avcodec_open2(context.get(), codec, &options);
    av_dict_free(&options);
    return status < 0 ? nullptr : std::move(context);
}

std::optional<std::string> Playback::openStreams()
{
    AVFormatContext& context = m_demuxer.context();
    int audio = av_find_best_stream(&context, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    int video = av_find_best_stream(&context, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    // Cover art is not a video to play.
    if (video >= 0 && (context.streams[video]->disposition & AV_DISPOSITION_ATTACHED_PIC))
        video = -1;

    m_audioPackets.start();
    m_videoPackets.start();
    m_audioChunks.start();
    m_videoPictures.start();
    if (audio >= 0 && openAudio(audio))
        m_audioStream = audio;
    if (video >= 0 && openVideo(video))
        m_videoStream = video;
    if (m_audioStream < 0 && m_videoStream < 0)
        return "no playable stream";
    for (unsigned i = 0; i < context.nb_streams; ++i) {
        if (static_cast<int>(i) != m_audioStream && static_cast<int>(i) != m_videoStream)
            context.streams[i]->discard = AVDISCARD_ALL;
    }
    waitForVideo();
    applyPauseState();
    if (m_audioDecoder) {
        m_audioDecoder->start();
        m_audioOutput->start();
    }
    if (m_videoDecoder) {
        m_presenter->showFirstPictureOf(m_videoPackets.serial());
        m_videoDecoder->start();
        m_presenter->start();
    }
    return std::nullopt;
}

bool Playback::openAudio(int streamIndex)
{
    const AVStream& stream = *m_demuxer.context().streams[streamIndex];
    auto codec = openCodec(stream);
    if (!codec)
        return false;
    m_audioOutput = std::make_unique<AudioOutput>(m_audioChunks, m_audioPackets, m_audioClock);
    auto format = m_audioOutput->open({ codec->sample_rate, codec->ch_layout.nb_channels });
    AudioDecoder::Timing timing { stream.time_base, m_demuxer.startTime() };
    m_audioDecoder = std::make_unique<AudioDecoder>(std::move(codec), timing, m_audioPackets, m_audioChunks, format);
    m_audioIsMaster = true;
    return true;
}

bool Playback::openVideo(int streamIndex)
{
    AVStream& stream = *m_demuxer.context().streams[streamIndex];
    auto codec = openCodec(stream);
    if (!codec)
        return false;
    std::function<double()> masterTime;
    if (m_audioIsMaster)
        masterTime = [this] { return m_audioClock.value(); };
    VideoDecoder::Timing timing { stream.time_base, av_guess_frame_rate(&m_demuxer.context(), &stream, nullptr),
        m_demuxer.startTime() };
    auto orientation = Orientation::ofStream(stream);
    // The size as shown: turned when the pictures are (a format not known before decoding is
    // taken to be one they are).
    m_videoSize = { stream.codecpar->width, stream.codecpar->height };
    int format = stream.codecpar->format;
    if (orientation.swapsSides() && (format == AV_PIX_FMT_NONE || Rotator::canTurn(format, orientation)))
        std::swap(m_videoSize.width, m_videoSize.height);
    auto decoder = std::make_unique<VideoDecoder>(std::move(codec), timing, orientation, m_videoPackets,
        m_videoPictures, VideoDecoder::Sync { masterTime, &m_videoClock });
    {
        // Under the lock, so that a change of surface from the main thread cannot slip past it.
        std::lock_guard lock(m_surfaceMutex);
        decoder->setSurface(m_settings.surface, m_settings.stretch, m_settings.planes);
        m_videoDecoder = std::move(decoder);
    }
    m_presenter = std::make_unique<VideoPresenter>(m_videoPictures, m_videoPackets,
        VideoPresenter::Sync { masterTime, &m_videoClock }, m_callbacks.onPicture);
    return true;
}

void Playback::readLoop()
{
    auto packet = ffmpeg::makePacket();
    while (!m_stopping) {
        handleSeekRequest();
        checkCompletion();
        if (m_endOfInput || queuesFull()) {
            waitForWork(kTurn);
            continue;
        }
        switch (m_demuxer.read(packet.get())) {
        case Demuxer::ReadResult::Packet:
            takePacket(*packet);
            break;
        case Demuxer::ReadResult::EndOfStream:
            endInput(endedEarly() ? std::optional<std::string>("read: input ended early") : std::nullopt);
            break;
        case Demuxer::ReadResult::Again:
            waitForWork(kTurn);
            break;
        case Demuxer::ReadResult::TimedOut:
            endInput("read: timed out");
            break;
        case Demuxer::ReadResult::Failed:
            endInput("read: input failed");
            break;
        case Demuxer::ReadResult::Aborted:
            return;
        }
    }
}

// Into its stream's queue (other streams' packets are dropped), noting how far the input reaches.
void Playback::takePacket(AVPacket& packet)
{
    bool audio = packet.stream_index == m_audioStream;
    if (audio || packet.stream_index == m_videoStream) {
        std::int64_t time = packet.pts != AV_NOPTS_VALUE ? packet.pts : packet.dts;
        if (time != AV_NOPTS_VALUE) {
            AVRational timeBase = m_demuxer.context().streams[packet.stream_index]->time_base;
            double end = static_cast<double>(time + packet.duration) * av_q2d(timeBase) - m_demuxer.startTime();
            m_readUpTo = std::max(m_readUpTo, end);
        }
        (audio ? m_audioPackets : m_videoPackets).put(&packet);
    }
    av_packet_unref(&packet);
}

// FFmpeg may answer a read after a lost connection with the end of the stream (a seek that lands
// just past where the connection stopped, a reader that took the cut for the end): once a read
// has failed, an end well short of the duration is taken for the failure it is, so a cut stream
// ends in an error and never in the completion of the episode.
bool Playback::endedEarly() const
{
    double duration = m_demuxer.duration();
    return m_demuxer.hasFailed() && duration > 0 && m_readUpTo < duration - kEarlyEndMargin;
}

// The input ends, at its end or by a failure. Either way what is buffered plays out first; a
// failure is then reported in place of the completion, so a stream cut short is never taken for
// the end of the episode.
void Playback::endInput(std::optional<std::string> failure)
{
    if (m_audioStream >= 0)
        m_audioPackets.putEndOfStream();
    if (m_videoStream >= 0)
        m_videoPackets.putEndOfStream();
    m_inputFailure = std::move(failure);
    m_endOfInput = true;
}

void Playback::waitForWork(double seconds)
{
    std::unique_lock lock(m_readerMutex);
    m_readerWake.wait_for(lock, std::chrono::duration<double>(seconds),
        [&] { return m_stopping || m_seekRequest.has_value(); });
}

void Playback::handleSeekRequest()
{
    std::optional<SeekRequest> request;
    {
        std::lock_guard lock(m_readerMutex);
        request.swap(m_seekRequest);
    }
    if (!request)
        return;
    if (m_demuxer.seek(request->target)) {
        double landing = request->accurate ? request->target : NAN;
        m_audioPackets.flush(landing);
        m_videoPackets.flush(landing);
        m_audioChunks.clear();
        m_videoPictures.clear();
        if (m_presenter)
            m_presenter->showFirstPictureOf(m_videoPackets.serial());
        m_endOfInput = false;
        m_inputFailure.reset();
        m_readUpTo = request->target;
        m_completeSent = false;
        waitForVideo();
        applyPauseState();
    }
    m_seeksHandled = request->number;
}

bool Playback::queuesFull() const
{
    std::int64_t queued = m_audioPackets.byteSize() + m_videoPackets.byteSize();
    if (queued >= kQueueHardLimit)
        return true;
    auto enough = [](int stream, const PacketQueue& queue) {
        return stream < 0 || queue.packetCount() > kEnoughPackets;
    };
    return queued >= m_settings.bufferSize && enough(m_audioStream, m_audioPackets)
        && enough(m_videoStream, m_videoPackets);
}

bool Playback::isStarved() const
{
    if (m_audioPackets.packetCount() > 0 || m_videoPackets.packetCount() > 0)
        return false;
    if (m_audioIsMaster)
        return m_audioChunks.size() == 0 && !m_audioOutput->hasPendingSamples();
    return m_videoPictures.size() == 0;
}

void Playback::updateBuffering()
{
    BufferingMonitor::Input input;
    input.now = Clock::now();
    input.playing = !m_userPaused;
    input.starved = isStarved();
    input.endOfInput = m_endOfInput;
    input.queuedBytes = m_audioPackets.byteSize() + m_videoPackets.byteSize();
    auto change = m_monitor.update(input);
    m_bufferProgress = m_monitor.progress();
    if (change == BufferingMonitor::Change::None)
        return;
    if (change == BufferingMonitor::Change::Progressed) {
        emit(Event::Kind::BufferingUpdate);
        return;
    }
    // Outputs stand still while buffering, so the clocks do not run away from the picture.
    m_buffering = m_monitor.isBuffering();
    applyPauseState();
    emit(change == BufferingMonitor::Change::Started ? Event::Kind::BufferingStart : Event::Kind::BufferingEnd);
}

bool Playback::outputsDrained() const
{
    bool audioDone = m_audioStream < 0
        || (m_audioDecoder->finishedSerial() == m_audioPackets.serial() && m_audioChunks.size() == 0
            && !m_audioOutput->hasPendingSamples());
    bool videoDone = m_videoStream < 0
        || (m_videoDecoder->finishedSerial() == m_videoPackets.serial() && m_videoPictures.size() == 0);
    return audioDone && videoDone;
}

void Playback::checkCompletion()
{
    if (!m_endOfInput || m_completeSent || m_userPaused || !outputsDrained())
        return;
    m_completeSent = true;
    if (m_inputFailure)
        emit(Event::Kind::Error, *m_inputFailure);
    else
        emit(Event::Kind::Complete);
}

void Playback::applyPauseState()
{
    std::lock_guard lock(m_pauseMutex);
    bool paused = m_userPaused || m_buffering || m_waitingForVideo;
    if (paused == m_effectivePaused)
        return;
    m_effectivePaused = paused;
    m_audioClock.setPaused(paused);
    m_videoClock.setPaused(paused);
    if (m_audioOutput)
        m_audioOutput->setPaused(paused);
    if (m_presenter)
        m_presenter->setPaused(paused);
}

void Playback::setPaused(bool paused)
{
    m_everStarted = m_everStarted || !paused;
    m_userPaused = paused;
    if (m_prepared)
        applyPauseState();
}

void Playback::seek(double seconds, bool accurate)
{
    // Before the first start and the first seek the reader already stands at the start, and the
    // pages ask for it (their resume point) as they start. Carried out once the reader has read
    // ahead (a main thread late under load), it would throw that away and open the source again
    // from its first sample, dropping a connection taken up again where it was cut.
    if (seconds <= 0 && !m_everStarted && m_seeksAsked == 0)
        return;
    m_lastPosition = std::max(seconds, 0.0);
    // The sound starts at the target; its clock may read a hair before it (the sink's latency).
    m_seekFloor = accurate ? m_lastPosition : 0;
    {
        std::lock_guard lock(m_readerMutex);
        m_seekRequest = SeekRequest { m_lastPosition, accurate, ++m_seeksAsked };
    }
    m_readerWake.notify_all();
}

const Clock& Playback::masterClock() const
{
    return m_audioIsMaster ? m_audioClock : m_videoClock;
}

bool Playback::pictureShown(int serial)
{
    if (serial != m_videoPackets.serial())
        return false;
    m_shownSerial = serial;
    return true;
}

// Until the reader has carried out the last request and its first picture is on show, so that
// the position never reads a time whose picture the main thread has not shown yet (the presenter
// places the video clock as it hands the picture on). A seek that yields no picture (past the
// last one) is over once the video decoder has drained it.
bool Playback::seekUnderWay() const
{
    if (m_seeksHandled != m_seeksAsked)
        return true;
    if (m_videoStream < 0)
        return false;
    int serial = m_videoPackets.serial();
    bool noPictureComing = m_videoDecoder->finishedSerial() == serial && m_videoPictures.size() == 0;
    return m_shownSerial != serial && !noPictureComing;
}

double Playback::position() const
{
    if (!m_prepared || seekUnderWay())
        return m_lastPosition;
    double time = masterClock().value();
    // The picture on screen bounds it: the sound may run ahead of a late picture, or not have
    // started yet after a seek that landed on a key frame.
    if (m_videoStream >= 0 && m_audioIsMaster) {
        double picture = m_videoClock.value();
        if (!std::isnan(picture) && (std::isnan(time) || picture < time))
            time = picture;
    }
    if (std::isnan(time))
        return m_lastPosition;
    if (time < m_seekFloor)
        return m_seekFloor;
    m_seekFloor = 0;
    m_lastPosition = std::max(time, 0.0);
    return m_lastPosition;
}

void Playback::setSurface(Scaler::Size surface, bool stretch)
{
    std::lock_guard lock(m_surfaceMutex);
    m_settings.surface = surface;
    m_settings.stretch = stretch;
    if (m_videoDecoder)
        m_videoDecoder->setSurface(surface, stretch, m_settings.planes);
}

int Playback::droppedPictures() const
{
    if (!m_prepared || !m_presenter)
        return 0;
    return m_presenter->droppedCount() + m_videoDecoder->droppedCount();
}

} // namespace kit
