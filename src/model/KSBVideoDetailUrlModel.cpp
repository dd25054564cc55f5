/*
 * Copies "Url", "Createtime" and "Invalid" on every fill; the site record under "Resource" goes
 * through `setDataUrlResourceVideo`.
 */
#include "src/model/KSBVideoDetailUrlModel.h"

#include "src/model/ModelFill.h"

void KSBVideoDetailUrlModel::setDataUrlVideo(const kit::Value& object)
{
    m_videoUrl = ModelFill::value(object, "Url");
    m_createtime = ModelFill::value(object, "Createtime");
    m_invalid = ModelFill::value(object, "Invalid");
    ModelFill::fillOnce(m_resource, object, "Resource", &KSBVideoDetailUrlResource::setDataUrlResourceVideo);
}
