/*
 * Fills a catalogue category from a reply object, replacing every field on each call.
 */
#include "src/model/VideoTypeModel.h"

#include "src/model/ModelFill.h"

void VideoTypeModel::setDataVideoType(const kit::Value& object)
{
    m_id = ModelFill::value(object, "Id");
    m_name = ModelFill::value(object, "Name");
    m_createtime = ModelFill::value(object, "Createtime");
    m_icon = ModelFill::value(object, "Icon");
    // Kept as a raw dictionary, not a nested record.
    m_parent = ModelFill::dictionary(object, "Parent");
}
