/*
 * Copies the five plain episode fields, then appends each "Urls" element as a play-URL filled by
 * `setDataUrlVideo`.
 */
#include "src/model/KSBVideoDetailListSingleModel.h"

#include "src/model/ModelFill.h"

void KSBVideoDetailListSingleModel::setDataVideoSingle(const kit::Value& object)
{
    m_tag = ModelFill::value(object, "Tag");
    m_introduction = ModelFill::value(object, "Introduction");
    m_id = ModelFill::value(object, "Id");
    m_name = ModelFill::value(object, "Name");
    m_createtime = ModelFill::value(object, "Createtime");
    ModelFill::appendEach(m_urls, object, "Urls", &KSBVideoDetailUrlModel::setDataUrlVideo);
}
