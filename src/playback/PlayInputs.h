#pragma once

#include "kit/base/Value.h"
#include "src/model/KSBVideoDetailListSingleModel.h"
#include "src/model/KSBVideoInfoModel.h"

#include <cstdint>
#include <memory>
#include <optional>

namespace kit {
class ViewController;
}

// What the play page's opener tells it before the push, and the opener's episode numbers as they
// follow the playing episode: "next" counts them on and a choice in the landscape list replaces
// them. Owned by the page; main thread only.
struct PlayInputs {
    // The video; a page without one plays an empty record.
    std::shared_ptr<KSBVideoInfoModel> model { std::make_shared<KSBVideoInfoModel>() };
    // Opened from the watch history: the 0-based episode and the position to resume in
    // milliseconds (0: the position comes from the history file).
    bool fromRecent { false };
    std::int64_t recentNumber { 0 };
    std::int64_t recentTime { 0 };
    // Plays a downloaded episode (singletype) from its file.
    bool fromOffLine { false };
    // Opened from a download that has not finished: the episode plays online.
    bool notFinishLoad { false };
    // With fromOffLine or notFinishLoad: the 0-based episode.
    std::int64_t loadNumber { 0 };
    // With fromOffLine: the downloaded episode; afterwards the episode being played.
    std::shared_ptr<KSBVideoDetailListSingleModel> singletype;
    // The poster carried in from a history or download record.
    std::optional<kit::Data> imagedata;
    // Opened by the rate-the-app page: leaving returns to classController.
    bool evaluation { false };
    std::weak_ptr<kit::ViewController> classController;

    // Keeps the opener's episode numbers within the limit of records, so that nothing counting
    // onwards from them can overflow.
    void clampEpisodes();
    // The episode the opener names, if any.
    std::optional<std::int64_t> givenEpisode() const;
    // "Next" moved on by one episode.
    void stepEpisode();
    // The landscape list chose the episode `index`.
    void chooseInList(std::int64_t index);
    // The opener carried the poster (offline, history, unfinished download).
    bool carriesPoster() const { return fromOffLine || fromRecent || notFinishLoad; }
};
