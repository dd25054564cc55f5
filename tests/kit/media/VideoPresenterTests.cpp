#include "kit/media/VideoPresenter.h"

#include "tests/support/Awaiting.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <vector>

using namespace kit;

namespace {

// Records what the presenter hands on; the first hand-over waits at a gate, so a seek can come
// exactly while a picture is being handed on.
class GatedHandOver {
public:
    bool present(const std::shared_ptr<const VideoFrame>& frame)
    {
        std::unique_lock lock(m_mutex);
        m_handed.push_back(frame);
        m_changed.notify_all();
        m_changed.wait(lock, [&] { return m_open; });
        return true;
    }

    bool waitForCount(std::size_t count)
    {
        std::unique_lock lock(m_mutex);
        return awaiting::notifiedUntil(m_changed, lock, [&] { return m_handed.size() >= count; });
    }

    void open()
    {
        std::lock_guard lock(m_mutex);
        m_open = true;
        m_changed.notify_all();
    }

    std::vector<std::shared_ptr<const VideoFrame>> handed()
    {
        std::lock_guard lock(m_mutex);
        return m_handed;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<std::shared_ptr<const VideoFrame>> m_handed;
    bool m_open { false };
};

VideoPicture pictureOf(int serial, double pts)
{
    return { std::make_shared<VideoFrame>(), pts, 0.04, serial };
}

} // namespace

// Paused, a seek clears the picture queue while the presenter hands on the picture it looked at
// before; the seek's key frame then comes in. The presenter must not take the key frame off the
// queue in place of the picture it handed on: the key frame is the seek's first picture to show.
TEST(VideoPresenterTest, ASeekDuringAHandOverStillShowsItsFirstPicture)
{
    PacketQueue packets;
    packets.start();
    FrameQueue<VideoPicture> pictures(3);
    pictures.start();
    Clock videoClock([&] { return packets.serial(); });
    videoClock.setPaused(true);
    GatedHandOver gate;
    VideoPresenter presenter(pictures, packets, { {}, &videoClock },
        [&](std::shared_ptr<const VideoFrame> frame, int) { return gate.present(frame); });

    presenter.showFirstPictureOf(packets.serial());
    auto opening = pictureOf(packets.serial(), 0);
    ASSERT_TRUE(pictures.push(opening));
    presenter.start();
    ASSERT_TRUE(gate.waitForCount(1)) << "the opening picture is being handed on";

    packets.flush();
    pictures.clear();
    presenter.showFirstPictureOf(packets.serial());
    auto keyFrame = pictureOf(packets.serial(), 2.0);
    auto after = pictureOf(packets.serial(), 2.04);
    ASSERT_TRUE(pictures.push(keyFrame));
    ASSERT_TRUE(pictures.push(after));
    gate.open();

    ASSERT_TRUE(gate.waitForCount(2));
    pictures.abort();
    presenter.stop();
    auto handed = gate.handed();
    ASSERT_EQ(handed.size(), 2U) << "paused: only the first picture of each serial";
    EXPECT_EQ(handed[1].get(), keyFrame.frame.get()) << "the key frame, not the picture after it";
    EXPECT_EQ(videoClock.value(), 2.0);
    EXPECT_EQ(pictures.size(), 1U) << "the picture after the key frame waits";
}
