#include "kit/media/VideoPresenter.h"

#include <algorithm>
#include <cmath>

namespace kit {

namespace {
constexpr double kTurn = 0.01;
// Differences below this are not corrected; above the maximum a late frame timer is reset.
constexpr double kSyncThresholdMin = 0.04;
constexpr double kSyncThresholdMax = 0.1;
// A frame longer than this is shown twice as long instead of being stretched to catch up.
constexpr double kFrameDuplicationThreshold = 0.1;
constexpr double kMaxFrameDuration = 10.0;
// How soon to offer a picture again while the main thread has not shown the one before.
constexpr double kHandOverRetry = 0.002;
} // namespace

VideoPresenter::VideoPresenter(FrameQueue<VideoPicture>& pictures, const PacketQueue& packets, Sync sync,
    Present present)
    : m_pictures(pictures)
    , m_packets(packets)
    , m_sync(std::move(sync))
    , m_present(std::move(present))
{
}

VideoPresenter::~VideoPresenter()
{
    stop();
}

void VideoPresenter::start()
{
    m_thread = std::thread([this] { run(); });
}

void VideoPresenter::stop()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

void VideoPresenter::setPaused(bool paused)
{
    {
        std::lock_guard lock(m_mutex);
        m_paused = paused;
    }
    m_wake.notify_all();
}

void VideoPresenter::sleep(double seconds)
{
    std::unique_lock lock(m_mutex);
    m_wake.wait_for(lock, std::chrono::duration<double>(std::max(seconds, 0.0)), [&] { return m_stopping.load(); });
}

void VideoPresenter::run()
{
    while (!m_stopping) {
        if (m_pictures.waitForItem(kTurn))
            step();
        else if (m_pictures.isAborted())
            sleep(kTurn); // the session is ending: wait for stop() without spinning
    }
}

void VideoPresenter::step()
{
    auto head = m_pictures.head();
    if (!head)
        return;
    const VideoPicture& picture = head->item;
    if (picture.serial != m_packets.serial()) {
        m_pictures.popHead(head->ticket);
        return;
    }
    double now = Clock::now();
    if (m_paused && !m_wasPaused) {
        m_pausedAt = now;
        m_wasPaused = true;
    }
    if (m_showFirstOf == picture.serial) {
        if (!handOver(*head))
            return;
        // Only this serial's request is done: a seek may have asked for a newer one meanwhile.
        int shown = picture.serial;
        m_showFirstOf.compare_exchange_strong(shown, -1);
        m_frameTimer = now;
        m_last = picture;
        if (!std::isnan(picture.pts))
            m_sync.videoClock->place(picture.pts, picture.serial);
        return;
    }
    if (m_paused) {
        sleep(kTurn);
        return;
    }
    // The time spent paused does not count against the pictures waiting.
    if (m_wasPaused) {
        m_frameTimer += now - m_pausedAt;
        m_wasPaused = false;
    }
    if (!m_last || m_last->serial != picture.serial)
        m_frameTimer = now;

    double delay = targetDelay(m_last ? durationBetween(*m_last, picture) : 0);
    if (now < m_frameTimer + delay) {
        sleep(std::min(m_frameTimer + delay - now, kTurn));
        return;
    }
    double frameTimer = m_frameTimer + delay;
    if (delay > 0 && now - frameTimer > kSyncThresholdMax)
        frameTimer = now;

    // Already past the next picture's time: skip this one rather than fall behind.
    auto next = m_pictures.peek(1);
    bool late = m_sync.masterTime && next && now > frameTimer + durationBetween(picture, *next);
    if (late) {
        if (!m_pictures.popHead(head->ticket))
            return;
        ++m_dropped;
    } else if (!handOver(*head)) {
        return;
    }
    m_frameTimer = frameTimer;
    m_last = picture;
    if (!std::isnan(picture.pts))
        m_sync.videoClock->set(picture.pts, picture.serial);
}

// Every picture is handed on, also one without a frame (no surface), so that the main thread
// learns which serial is on show.
bool VideoPresenter::handOver(const FrameQueue<VideoPicture>::Head& head)
{
    if (!m_present(head.item.frame, head.item.serial)) {
        sleep(kHandOverRetry);
        return false;
    }
    // A seek cleared the queue after the picture was looked at: the picture at the head now came
    // after the clear and is not taken in its place. The stale one is dropped on the main thread.
    return m_pictures.popHead(head.ticket);
}

double VideoPresenter::durationBetween(const VideoPicture& shown, const VideoPicture& next)
{
    if (shown.serial != next.serial)
        return 0;
    double duration = next.pts - shown.pts;
    if (std::isnan(duration) || duration <= 0 || duration > kMaxFrameDuration)
        return shown.duration;
    return duration;
}

// The nominal delay to the next picture, shortened or lengthened by how far the video clock is
// from the master clock.
double VideoPresenter::targetDelay(double delay) const
{
    if (!m_sync.masterTime)
        return delay;
    double difference = m_sync.videoClock->value() - m_sync.masterTime();
    double threshold = std::clamp(delay, kSyncThresholdMin, kSyncThresholdMax);
    if (std::isnan(difference) || std::fabs(difference) >= kMaxFrameDuration)
        return delay;
    if (difference <= -threshold)
        return std::max(0.0, delay + difference);
    if (difference >= threshold && delay > kFrameDuplicationThreshold)
        return delay + difference;
    if (difference >= threshold)
        return 2 * delay;
    return delay;
}

} // namespace kit
