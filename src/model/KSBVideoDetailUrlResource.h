/*
 * Declares the record of the site a play-URL comes from: four server values kept as sent, set by
 * one fill method or singly.
 */
#pragma once

#include "kit/base/Value.h"

// The site a play-URL comes from.
class KSBVideoDetailUrlResource {
public:
    // Reads the four fields from a dictionary, such as a play-URL's "Resource".
    void setDataUrlResourceVideo(const kit::Value& object);

    const kit::Value& Id() const { return m_id; }
    void setId(kit::Value id) { m_id = std::move(id); }
    const kit::Value& Name() const { return m_name; }
    void setName(kit::Value name) { m_name = std::move(name); }
    const kit::Value& Createtime() const { return m_createtime; }
    void setCreatetime(kit::Value createtime) { m_createtime = std::move(createtime); }
    const kit::Value& Picture() const { return m_picture; }
    void setPicture(kit::Value picture) { m_picture = std::move(picture); }

private:
    kit::Value m_id;
    kit::Value m_name;
    kit::Value m_createtime;
    kit::Value m_picture;
};
