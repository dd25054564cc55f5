#pragma once

#include "kit/base/Value.h"
#include "src/model/KSBVideoDetailListSingleModel.h"
#include "src/model/VideoTypeModel.h"

#include <memory>
#include <optional>
#include <vector>

// A video's detail with its episodes, from the video-detail reply's "Data".
class KSBVideoDetailModel {
public:
    using EpisodeList = std::vector<std::shared_ptr<KSBVideoDetailListSingleModel>>;

    // Fills the detail. `VideoType` is filled on the first fill only; `VideoDetailList` grows by
    // the reply's episodes on every fill. `VideoExtra` is left alone: the reply keeps "Extra"
    // beside "Data", so the caller sets it.
    void setDataVideoDetail(const kit::Value& object);

    bool CanSave() const { return m_canSave; }
    void setCanSave(bool canSave) { m_canSave = canSave; }
    const kit::Value& movieId() const { return m_movieId; }
    void setMovieId(kit::Value movieId) { m_movieId = std::move(movieId); }
    const kit::Value& Picture() const { return m_picture; }
    void setPicture(kit::Value picture) { m_picture = std::move(picture); }
    const kit::Value& Name() const { return m_name; }
    void setName(kit::Value name) { m_name = std::move(name); }
    const kit::Value& Introduction() const { return m_introduction; }
    void setIntroduction(kit::Value introduction) { m_introduction = std::move(introduction); }
    const kit::Value& Duration() const { return m_duration; }
    void setDuration(kit::Value duration) { m_duration = std::move(duration); }
    const kit::Value& MainActor() const { return m_mainActor; }
    void setMainActor(kit::Value mainActor) { m_mainActor = std::move(mainActor); }
    const kit::Value& Year() const { return m_year; }
    void setYear(kit::Value year) { m_year = std::move(year); }
    const std::shared_ptr<VideoTypeModel>& VideoType() const { return m_videoType; }
    void setVideoType(std::shared_ptr<VideoTypeModel> videoType) { m_videoType = std::move(videoType); }
    const kit::Value& ThirdType() const { return m_thirdType; }
    void setThirdType(kit::Value thirdType) { m_thirdType = std::move(thirdType); }
    const kit::Value& Createtime() const { return m_createtime; }
    void setCreatetime(kit::Value createtime) { m_createtime = std::move(createtime); }
    const kit::Value& Score() const { return m_score; }
    void setScore(kit::Value score) { m_score = std::move(score); }
    const kit::Value& WatchCount() const { return m_watchCount; }
    void setWatchCount(kit::Value watchCount) { m_watchCount = std::move(watchCount); }
    const kit::Value& Finish() const { return m_finish; }
    void setFinish(kit::Value finish) { m_finish = std::move(finish); }
    const kit::Value& Qulity() const { return m_qulity; }
    void setQulity(kit::Value qulity) { m_qulity = std::move(qulity); }
    const kit::Value& Tag() const { return m_tag; }
    void setTag(kit::Value tag) { m_tag = std::move(tag); }
    // Absent on a fresh record, a (possibly empty) list once filled.
    const std::optional<EpisodeList>& VideoDetailList() const { return m_videoDetailList; }
    void setVideoDetailList(std::optional<EpisodeList> list) { m_videoDetailList = std::move(list); }
    // The URL fragments that mark a play-URL for resolution through the server: the reply's
    // top-level "Extra" as the caller hands it over (null until then).
    const kit::Value& VideoExtra() const { return m_videoExtra; }
    void setVideoExtra(kit::Value videoExtra) { m_videoExtra = std::move(videoExtra); }

private:
    bool m_canSave { false };
    kit::Value m_movieId;
    kit::Value m_picture;
    kit::Value m_name;
    kit::Value m_introduction;
    kit::Value m_duration;
    kit::Value m_mainActor;
    kit::Value m_year;
    std::shared_ptr<VideoTypeModel> m_videoType;
    kit::Value m_thirdType;
    kit::Value m_createtime;
    kit::Value m_score;
    kit::Value m_watchCount;
    kit::Value m_finish;
    kit::Value m_qulity;
    kit::Value m_tag;
    std::optional<EpisodeList> m_videoDetailList;
    kit::Value m_videoExtra;
};
