#pragma once

#include "kit/base/Value.h"
#include "src/model/KSBVideoDetailListSingleModel.h"
#include "src/model/VideoFields.h"

#include <memory>
#include <optional>
#include <vector>

// A video's detail with its episodes, from the video-detail reply's "Data".
class KSBVideoDetailModel : public VideoFields {
public:
    using EpisodeList = std::vector<std::shared_ptr<KSBVideoDetailListSingleModel>>;

    // Fills the detail: the common video fields, then the episodes. `VideoDetailList` grows by
    // the reply's episodes on every fill. `VideoExtra` is left alone: the reply keeps "Extra"
    // beside "Data", so the caller sets it.
    void setDataVideoDetail(const kit::Value& object);

    // Absent on a fresh record, a (possibly empty) list once filled.
    const std::optional<EpisodeList>& VideoDetailList() const { return m_videoDetailList; }
    void setVideoDetailList(std::optional<EpisodeList> list) { m_videoDetailList = std::move(list); }
    // The URL fragments that mark a play-URL for resolution through the server: the reply's
    // top-level "Extra" as the caller hands it over (null until then).
    const kit::Value& VideoExtra() const { return m_videoExtra; }
    void setVideoExtra(kit::Value videoExtra) { m_videoExtra = std::move(videoExtra); }

private:
    std::optional<EpisodeList> m_videoDetailList;
    kit::Value m_videoExtra;
};
