/*
 * Each fill overwrites all four fields from the object's "Id", "Name", "Createtime" and "Picture".
 */
#include "src/model/KSBVideoDetailUrlResource.h"

#include "src/model/ModelFill.h"

void KSBVideoDetailUrlResource::setDataUrlResourceVideo(const kit::Value& object)
{
    m_id = ModelFill::value(object, "Id");
    m_name = ModelFill::value(object, "Name");
    m_createtime = ModelFill::value(object, "Createtime");
    m_picture = ModelFill::value(object, "Picture");
}
