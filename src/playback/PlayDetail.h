#pragma once

#include "kit/base/Value.h"
#include "src/api/KSBNetResultBlock.h"
#include "src/model/KSBVideoDetailModel.h"
#include "src/model/KSBVideoInfoModel.h"

#include <cstdint>
#include <memory>

class PlayEpisodeList;
struct PlayInputs;

// The play page's detail: the request for the video's detail, the reply taken in (the detail, the
// reply's "Extra" beside it, the episodes appended to the list) and the episode a visit starts
// with: the one the opener gives, else the last one watched. Owned by the page; main thread only.
class PlayDetail {
public:
    static void request(const KSBVideoInfoModel& video, KSBNetResultBlock reply);
    // Takes a successful reply in; false when it brings no "Data" (the video was deleted).
    bool take(const kit::Value& reply, PlayEpisodeList& episodes);
    // The episode the visit starts with, the segment selector showing its segment.
    static std::int64_t firstEpisode(const PlayInputs& inputs, PlayEpisodeList& episodes);

    // None until a successful reply came.
    const std::shared_ptr<KSBVideoDetailModel>& detail() const { return m_detail; }

private:
    std::shared_ptr<KSBVideoDetailModel> m_detail;
};
