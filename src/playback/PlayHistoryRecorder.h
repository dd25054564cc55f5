#pragma once

#include "kit/base/NotificationCenter.h"
#include "kit/base/Value.h"
#include "src/model/KSBVideoDetailListSingleModel.h"
#include "src/model/KSBVideoDetailModel.h"
#include "src/model/KSBVideoInfoModel.h"
#include "src/playback/PlayHistoryWriter.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

// The play page's watch history: where a visit resumes (the newest record of the video in
// "historyMovie.plist") and the record of the playing episode written when the page is left or the
// app resigns active. The page hands over what the record needs as it stands on the main thread;
// the poster fetch and the file change then run on a background queue and read nothing of the page.
class PlayHistoryRecorder {
public:
    // The page's state that goes into a record.
    struct Playing {
        const KSBVideoInfoModel& video;
        const KSBVideoDetailModel* detail;            // none until the detail reply came
        const KSBVideoDetailListSingleModel* episode; // the episode playing, if any
        std::int64_t episodeCount { 0 };
        bool playError { false };
        bool complex { false };                      // its address came through the resolution chain
        const std::optional<std::string>& sourceUrl; // the source's address as the server gave it
        std::int64_t duration { 0 };                 // milliseconds
        std::int64_t position { 0 };                 // milliseconds
        const std::string& episodeNumber;            // 1-based, decimal text
        bool fromOffLine { false };
        bool fromRecent { false };
        const std::optional<kit::Data>& carriedPoster;
    };

    PlayHistoryRecorder() = delete;

    // Whether the history is read: false on the main thread while the launch still reads it, when
    // the history answers "no record" for every video. onRead calls `then` once it is read.
    static bool isRead();
    [[nodiscard]] static kit::NotificationCenter::Observation onRead(std::function<void()> then);
    // The 1-based number of the video's last episode watched ("1" without a record).
    static std::int64_t lastEpisodeNumber(const kit::Value& movieId);
    // The position of the newest record of the video when that record is of the episode given
    // (1-based, decimal text); 0 otherwise.
    static std::int64_t resumePosition(const kit::Value& movieId, const std::string& episodeNumber);
    // Where a visit starts from a history position (milliseconds) in media of `duration` (0:
    // unknown): from the beginning when the position lies within kWatchedToTheEnd of the end, so
    // that a film watched to its end plays again rather than ending at once.
    static std::int64_t startingPoint(std::int64_t position, std::int64_t duration);
    static constexpr std::int64_t kWatchedToTheEnd = 5000;

    // The record to write, or nothing when none may be written: every source invalid, a player
    // error, no source address, or, online, no category name, name or poster.
    static std::optional<PlayHistoryWriter::Entry> entry(const Playing& playing);
    // Queues the write of entry(playing) on the global queue, when there is one.
    static void record(const Playing& playing);
    // Waits until every write queued so far has ended, at most `seconds`: the app's end, whose
    // resign queues the playing episode's record just before the records stop taking changes.
    // False when one is still under way (its poster slow to come).
    static bool waitForQueuedWrites(double seconds);
};
