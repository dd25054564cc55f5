#pragma once

#include "kit/base/Value.h"
#include "src/model/VideoTypeModel.h"

#include <memory>

// The fields every video record carries, whether it came as a list tile (`KSBVideoInfoModel`) or
// as a video's detail (`KSBVideoDetailModel`), and the one function that fills them, so the two
// records read a video the same way.
class VideoFields {
public:
    // Fills the common fields from a video object by the `ModelFill` rules. `VideoType` is created
    // and filled on the first fill only; later fills keep the category they found.
    void setVideoFields(const kit::Value& object);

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
    const kit::Value& Qulity() const { return m_qulity; }
    void setQulity(kit::Value qulity) { m_qulity = std::move(qulity); }
    const kit::Value& Createtime() const { return m_createtime; }
    void setCreatetime(kit::Value createtime) { m_createtime = std::move(createtime); }
    const kit::Value& Score() const { return m_score; }
    void setScore(kit::Value score) { m_score = std::move(score); }
    const kit::Value& Tag() const { return m_tag; }
    void setTag(kit::Value tag) { m_tag = std::move(tag); }
    const kit::Value& WatchCount() const { return m_watchCount; }
    void setWatchCount(kit::Value watchCount) { m_watchCount = std::move(watchCount); }
    const kit::Value& ThirdType() const { return m_thirdType; }
    void setThirdType(kit::Value thirdType) { m_thirdType = std::move(thirdType); }
    const kit::Value& Finish() const { return m_finish; }
    void setFinish(kit::Value finish) { m_finish = std::move(finish); }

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
    kit::Value m_qulity;
    kit::Value m_createtime;
    kit::Value m_score;
    kit::Value m_tag;
    kit::Value m_watchCount;
    kit::Value m_thirdType;
    kit::Value m_finish;
};
