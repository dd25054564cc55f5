/*
 * `initWithDict` makes a fresh tile and fills it. The fill copies "Id" and "Picture" and builds
 * the nested video record through `KSBVideoInfoModel::setDataVideo`.
 */
#include "src/model/KSBHomeVideoModel.h"

#include "src/model/ModelFill.h"

std::shared_ptr<KSBHomeVideoModel> KSBHomeVideoModel::initWithDict(const kit::Value& object)
{
    auto model = std::make_shared<KSBHomeVideoModel>();
    model->setDataHomeVideo(object);
    return model;
}

void KSBHomeVideoModel::setDataHomeVideo(const kit::Value& object)
{
    m_id = ModelFill::value(object, "Id");
    ModelFill::fillOnce(m_infoVideo, object, "Video", &KSBVideoInfoModel::setDataVideo);
    m_picture = ModelFill::value(object, "Picture");
}
