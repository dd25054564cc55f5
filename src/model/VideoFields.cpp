/*
 * Fills a video's shared fields from one reply object: each value key overwrites its field on
 * every call, while the nested category is built only on the first call.
 */
#include "src/model/VideoFields.h"

#include "src/model/ModelFill.h"

void VideoFields::setVideoFields(const kit::Value& object)
{
    m_canSave = ModelFill::flag(object, "CanSave");
    m_movieId = ModelFill::value(object, "Id");
    m_picture = ModelFill::value(object, "Picture");
    m_name = ModelFill::value(object, "Name");
    m_introduction = ModelFill::value(object, "Introduction");
    m_duration = ModelFill::value(object, "Duration");
    m_mainActor = ModelFill::value(object, "MainActor");
    m_year = ModelFill::value(object, "Year");
    // Unlike the lines around it, this keeps an existing VideoType, so a later reply's category is
    // ignored.
    ModelFill::fillOnce(m_videoType, object, "VideoType", &VideoTypeModel::setDataVideoType);
    m_qulity = ModelFill::value(object, "Qulity");
    m_createtime = ModelFill::value(object, "Createtime");
    m_score = ModelFill::value(object, "Score");
    m_tag = ModelFill::value(object, "Tag");
    m_watchCount = ModelFill::value(object, "WatchCount");
    m_thirdType = ModelFill::value(object, "ThirdType");
    m_finish = ModelFill::value(object, "Finish");
}
