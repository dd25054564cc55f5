/*
 * The common video fields first, then each "VideoDetailList" element appended as an episode.
 */
#include "src/model/KSBVideoDetailModel.h"

#include "src/model/ModelFill.h"

void KSBVideoDetailModel::setDataVideoDetail(const kit::Value& object)
{
    setVideoFields(object);
    ModelFill::appendEach(m_videoDetailList, object, "VideoDetailList",
        &KSBVideoDetailListSingleModel::setDataVideoSingle);
}
