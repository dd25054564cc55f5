#pragma once

#include "kit/base/Value.h"

// One category of the catalogue, as a video's "VideoType" describes it.
class VideoTypeModel {
public:
    // Fills the category from a reply object; `Parent` is taken whole on every fill.
    void setDataVideoType(const kit::Value& object);

    const kit::Value& Id() const { return m_id; }
    void setId(kit::Value id) { m_id = std::move(id); }
    const kit::Value& Name() const { return m_name; }
    void setName(kit::Value name) { m_name = std::move(name); }
    const kit::Value& Createtime() const { return m_createtime; }
    void setCreatetime(kit::Value createtime) { m_createtime = std::move(createtime); }
    const kit::Value& Icon() const { return m_icon; }
    void setIcon(kit::Value icon) { m_icon = std::move(icon); }
    // The parent category's dictionary as the server sent it (its own "Parent" nests further up),
    // null when there is none.
    const kit::Value& Parent() const { return m_parent; }
    void setParent(kit::Value parent) { m_parent = std::move(parent); }

private:
    kit::Value m_id;
    kit::Value m_name;
    kit::Value m_createtime;
    kit::Value m_icon;
    kit::Value m_parent;
};
