#pragma once

#include "kit/base/Value.h"
#include "src/model/KSBVideoDetailListSingleModel.h"
#include "src/model/KSBVideoDetailModel.h"
#include "src/model/KSBVideoDetailUrlModel.h"
#include "src/model/KSBVideoInfoModel.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

// What the pages that queue episodes for download (the play page's picker, the batch-download
// page) share: which source of an episode is downloaded, whether its address must be resolved
// through the server, and the download record made of it.
namespace EpisodeDownload {

// The video's part of every record of one pass, taken on the main thread so that records can be
// built anywhere.
struct Series {
    kit::Value movieId;
    kit::Value Name;
    kit::Value thirdType;
    bool CanSave { false };
    kit::Value VideoTypeName;    // the category's name; may be missing
    std::int64_t TotalNum { 0 }; // the video's number of episodes
    std::optional<kit::Data> Picture;

    // The video record's part, the category's name from the detail when there is one.
    static Series of(const KSBVideoInfoModel& video, const KSBVideoDetailModel* detail, std::int64_t totalNum,
        std::optional<kit::Data> picture);
};

// The first source not marked invalid ("Invalid" "1"); none when every source is, or there is none.
std::shared_ptr<KSBVideoDetailUrlModel> firstValidSource(const KSBVideoDetailListSingleModel& episode);

// Whether the address contains one of the detail's "Extra" fragments (texts; empty ones match
// nothing), which mark the outside sites resolved through the server.
bool isComplexUrl(const std::string& url, const kit::Value& videoExtra);

// The record of the episode at `index` (0-based) of the video, to download from `url`. Keys whose
// value is missing are left out ("VideoTypeName", "Picture", "Tag"; "TotalNum" when 0).
kit::Value record(const Series& series, const KSBVideoDetailListSingleModel& episode, std::int64_t index,
    const std::string& url, bool complex);

} // namespace EpisodeDownload
