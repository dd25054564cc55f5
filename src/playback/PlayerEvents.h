#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace kit {
class MediaPlayer;
class Timer;
} // namespace kit
class KSBplayVideoView;
class PlayEpisodeList;
class PlaySourceChain;
class PlayerControls;
struct PlayInputs;

// The play page's player as its events come: a prepare starts the 1/3-second tick, seeks (the
// first time to where the visit resumes, later to the position kept) and plays; an error marks the
// source failed; buffering pauses under the ring; another episode stops what plays; and the
// position is kept while a page above holds the shared player, to play on from there when it is
// taken back. Owned by the page, told of the page's inputs, episodes, sources and controls (its
// fellow collaborators); main thread only.
class PlayerEvents {
public:
    PlayerEvents(PlayInputs& inputs, PlayEpisodeList& episodes, PlaySourceChain& sources, PlayerControls& controls);
    PlayerEvents(const PlayerEvents&) = delete;
    PlayerEvents& operator=(const PlayerEvents&) = delete;
    // Stops the tick.
    ~PlayerEvents();

    // Playback was prepared: `tick` runs on every tick (one tick timer at a time), `firstPrepared`
    // once, on the page's first prepare, before playback starts.
    void prepared(KSBplayVideoView& view, kit::MediaPlayer& player, std::function<void()> tick,
        const std::function<void()>& firstPrepared);
    // The source failed; the page tries the next one.
    void failed(kit::MediaPlayer& player);
    static void settingUp(KSBplayVideoView& view);
    static void bufferingStarted(KSBplayVideoView& view, kit::MediaPlayer& player);
    static void bufferingUpdated(KSBplayVideoView& view, const kit::MediaPlayer& player);
    static void bufferingEnded(KSBplayVideoView& view, kit::MediaPlayer& player);

    // "Next" or the end of playback: the episode to play next, with the player stopped for it;
    // after the last one the player pauses and nothing is given.
    std::optional<std::int64_t> next(KSBplayVideoView& view);
    // An episode chosen in a list is marked playing and whatever plays stops for it.
    void choose(KSBplayVideoView& view, std::int64_t index);

    // The app resigns active: playback pauses and its position is kept.
    void resign(KSBplayVideoView& view);
    // Keeps the position, for the next prepare and the history record.
    void keepPosition(const KSBplayVideoView* view);
    void stopTick();
    // The page is covered by another (`departed`: it has left for good): keeps where it was.
    void covered(const KSBplayVideoView* view, bool departed);
    // The page shows again: when the page above took the player away, sets it up again and says
    // whether the same source is to play again from where it was.
    bool reclaim(KSBplayVideoView* view);

    bool playStartTime() const { return m_playStartTime; }
    bool isadviewShow() const { return m_isadviewShow; }
    bool playError() const { return m_playError; }
    // Milliseconds; the next later prepare seeks there.
    std::int64_t keptPosition() const { return m_keptPosition; }

private:
    void startTick(std::function<void()> tick);

    PlayInputs& m_inputs;
    PlayEpisodeList& m_episodes;
    PlaySourceChain& m_sources;
    PlayerControls& m_controls;
    std::shared_ptr<kit::Timer> m_timer;
    bool m_playStartTime { true };
    bool m_isadviewShow { true };
    bool m_playError { false };
    std::int64_t m_keptPosition { 0 };
    // The position when another page took the player from this one, to resume there.
    std::optional<std::int64_t> m_positionWhenCovered;
};
