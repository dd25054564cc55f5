// The play page's answers to the player's controls and gestures, told by its PlayerControls (the
// position display, the bars' auto-hide, the slider and the pans), and the app leaving and
// re-entering the foreground.

#include "src/playback/PlayViewController.h"

#include "kit/media/MediaPlayer.h"
#include "src/playback/KSBplayVideoView.h"

void PlayViewController::syncUIStatus()
{
    if (m_playView)
        m_controls->tick(*m_playView);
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

bool PlayViewController::isLandscapeMode() const
{
    return PlayFullScreen::isLandscape(*m_playView);
}

void PlayViewController::KSBplayVideoViewWithfullScreenClick(KSBplayVideoView&, kit::Button&)
{
    if (isLandscapeMode())
        m_controls->switchSound(*m_playView);
    else
        hengping();
}

void PlayViewController::OutApplication()
{
    // After the departure the page has no player and its history is written.
    if (!m_playView || m_departed)
        return;
    m_events.resign(*m_playView);
    recordHistoryToFile();
}

void PlayViewController::backApplication()
{
    if (!m_playView || m_departed)
        return;
    if (auto player = m_playView->myMedia(); player && !player->isPlaying())
        player->start();
}
