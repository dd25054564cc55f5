// The play page's answers to the player's controls and gestures, told by its PlayerControls (the
// position display, the bars' auto-hide, the slider and the pans), and the app leaving and
// re-entering the foreground.

#include "src/playback/PlayViewController.h"

#include "kit/media/MediaPlayer.h"
#include "src/playback/KSBplayVideoView.h"

std::string PlayViewController::timeFormatted(std::int64_t seconds)
{
    return PlayerControls::timeFormatted(seconds);
}

void PlayViewController::syncUIStatus()
{
    if (m_playView)
        m_controls->tick(*m_playView);
}

void PlayViewController::KSBplayVideoViewWithhandleSingleTap(KSBplayVideoView& view, kit::TapGestureRecognizer&)
{
    m_controls->singleTap(view);
}

void PlayViewController::KSBplayVideoViewWithhandleDoubleTap(KSBplayVideoView&, kit::TapGestureRecognizer&)
{
    togglePlayback();
}

void PlayViewController::KSBplayVideoViewWithplayClick(KSBplayVideoView&, kit::Button&)
{
    togglePlayback();
}

void PlayViewController::togglePlayback()
{
    auto player = m_playView->myMedia();
    if (!player)
        return;
    if (player->isPlaying()) {
        AdviewInstertView();
        player->pause();
    } else {
        player->start();
    }
}

void PlayViewController::KSBplayVideoViewWithsliderdownChanged(KSBplayVideoView&, kit::Slider&)
{
    m_controls->sliderDown();
}

void PlayViewController::KSBplayVideoViewWithsliderClickChanged(KSBplayVideoView& view, kit::Slider& slider)
{
    m_controls->sliderMoved(view, slider);
}

void PlayViewController::KSBplayVideoViewWithsliderUpDownChanged(KSBplayVideoView&, kit::Slider& slider)
{
    m_controls->sliderReleased(*m_playView, slider);
}

void PlayViewController::KSBplayVideoViewWithpanGestureClick(KSBplayVideoView& view, kit::PanGestureRecognizer& recognizer)
{
    m_controls->pan(view, recognizer, m_fullScreen);
}

bool PlayViewController::isLandscapeMode() const
{
    return PlayFullScreen::isLandscape(*m_playView);
}

void PlayViewController::KSBplayVideoViewWithfullScreenClick(KSBplayVideoView&, kit::Button&)
{
    if (isLandscapeMode())
        m_fullScreen.switchSound(*m_playView);
    else
        hengping();
}

void PlayViewController::OutApplication()
{
    // After the departure the page has no player and its history is written.
    if (!m_playView || m_departed)
        return;
    if (auto player = m_playView->myMedia(); player && player->isPlaying())
        player->pause();
    m_currentTimeNumber = m_controls->position(m_playView.get());
    recordHistoryToFile();
}

void PlayViewController::backApplication()
{
    if (!m_playView || m_departed)
        return;
    if (auto player = m_playView->myMedia(); player && !player->isPlaying())
        player->start();
}
