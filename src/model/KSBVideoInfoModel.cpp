/*
 * `initWithDict` makes a fresh record and fills it. The fill sets the common video fields, then
 * "Share" and "Beizhu".
 */
#include "src/model/KSBVideoInfoModel.h"

#include "src/model/ModelFill.h"

std::shared_ptr<KSBVideoInfoModel> KSBVideoInfoModel::initWithDict(const kit::Value& object)
{
    auto model = std::make_shared<KSBVideoInfoModel>();
    model->setDataVideo(object);
    return model;
}

void KSBVideoInfoModel::setDataVideo(const kit::Value& object)
{
    setVideoFields(object);
    m_share = ModelFill::value(object, "Share");
    m_beizhu = ModelFill::value(object, "Beizhu");
}
