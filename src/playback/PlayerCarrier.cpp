/*
 * Wraps the one shared media player for a video view. takePlayer fetches it and sets it up on the
 * view, setUpAgain repeats the set-up after another view has used it, and play or playFiles give
 * it a source and start an asynchronous prepare. release or the destructor tears it down for the
 * owner recorded at set-up. The surface-size handler is installed at each set-up and cleared on
 * release, and it holds the player only weakly. Every public step does nothing while no player is
 * held.
 */
#include "src/playback/PlayerCarrier.h"

#include "kit/media/MediaPlayer.h"
#include "kit/ui/PanGestureRecognizer.h"
#include "kit/ui/TapGestureRecognizer.h"

PlayerCarrier::PlayerCarrier(std::shared_ptr<kit::VideoView> videoView, int fillMode)
    : m_videoView(std::move(videoView))
    , m_fillMode(fillMode)
{
}

PlayerCarrier::~PlayerCarrier()
{
    // release already forgets the player, so a carrier that was released never tears it down a
    // second time here.
    if (m_player)
        m_player->tearDown(m_owner);
}

void PlayerCarrier::addGestures(Gestures gestures)
{
    m_videoView->setUserInteractionEnabled(true);
    auto singleTap = kit::TapGestureRecognizer::make(1);
    // Each handler is moved into its recognizer, and the cast matches the kind of recognizer it is
    // attached to.
    singleTap->onAction = [handler = std::move(gestures.singleTap)](kit::GestureRecognizer& recognizer) {
        handler(static_cast<kit::TapGestureRecognizer&>(recognizer));
    };
    auto doubleTap = kit::TapGestureRecognizer::make(2);
    doubleTap->onAction = [handler = std::move(gestures.doubleTap)](kit::GestureRecognizer& recognizer) {
        handler(static_cast<kit::TapGestureRecognizer&>(recognizer));
    };
    singleTap->requireToFail(doubleTap);
    auto pan = kit::PanGestureRecognizer::make();
    pan->onAction = [handler = std::move(gestures.pan)](kit::GestureRecognizer& recognizer) {
        handler(static_cast<kit::PanGestureRecognizer&>(recognizer));
    };
    m_videoView->addGestureRecognizer(singleTap);
    m_videoView->addGestureRecognizer(doubleTap);
    m_videoView->addGestureRecognizer(pan);
}

void PlayerCarrier::takePlayer(const std::shared_ptr<kit::MediaPlayerDelegate>& owner)
{
    // A second call keeps the held player and skips the set-up; setUpAgain is the way to attach it
    // again.
    if (m_player)
        return;
    m_player = kit::MediaPlayer::shared();
    m_player->setBufferSize(kBufferSize);
    setUpAgain(owner);
}

void PlayerCarrier::setUpAgain(const std::shared_ptr<kit::MediaPlayerDelegate>& owner)
{
    if (!m_player)
        return;
    // Stored before the set-up so that the later tear-down names the same owner the player was set
    // up with.
    m_owner = owner.get();
    // The carrier's size follows the view's layout; the player scales to it only while this
    // carrier's view owns it.
    std::weak_ptr<kit::MediaPlayer> player = m_player;
    m_videoView->onSurfaceSizeChanged = [player] {
        if (auto media = player.lock())
            media->carrierDidResize();
    };
    m_player->setUp(m_videoView, owner);
    // The fill is set after setUp, so the player scales this carrier's picture rather than the
    // previous view's.
    m_player->setVideoFillMode(m_fillMode);
}

void PlayerCarrier::play(std::string_view url)
{
    // An empty address is ignored and nothing is prepared, so whatever source the player already
    // has stays in place.
    if (!m_player || url.empty())
        return;
    m_player->setDataSource(url);
    prepare();
}

void PlayerCarrier::playFiles(const std::filesystem::path& folder, const std::vector<std::string>& names)
{
    if (!m_player)
        return;
    m_player->setSegmentSource(folder, names);
    prepare();
}

void PlayerCarrier::prepare()
{
    // Assumes a held player; play and playFiles check for one before calling.
    m_player->setVideoFillMode(m_fillMode);
    m_player->prepareAsync();
}

void PlayerCarrier::release()
{
    if (!m_player)
        return;
    // The player is reset and torn down while it is still held. The resize handler is then cleared
    // so later layout changes no longer reach the player, and only after that is the pointer
    // dropped.
    m_player->reset();
    m_player->tearDown(m_owner);
    m_videoView->onSurfaceSizeChanged = nullptr;
    m_player.reset();
}

bool PlayerCarrier::isPlaying() const
{
    return m_player && m_player->isPlaying();
}

void PlayerCarrier::showPlayState(kit::Button& playButton) const
{
    playButton.setImage(kit::Image::named(isPlaying() ? kPlayPicture : kPausePicture));
}

std::shared_ptr<kit::Button> PlayerCarrier::imageButton(const kit::Rect& frame, const char* picture)
{
    auto button = kit::Button::make(kit::Button::Type::Custom, frame);
    button->setImage(kit::Image::named(picture));
    return button;
}
