#pragma once

#include "kit/base/Value.h"
#include "src/model/KSBVideoInfoModel.h"

#include <memory>

// One tile of a home section and the video it opens.
class KSBHomeVideoModel {
public:
    static std::shared_ptr<KSBHomeVideoModel> initWithDict(const kit::Value& object);

    // Fills the tile from a home-list element; `infoVideo` is created and filled on the first fill
    // only (from "Video", an empty video record when that is missing).
    void setDataHomeVideo(const kit::Value& object);

    const kit::Value& Id() const { return m_id; }
    void setId(kit::Value id) { m_id = std::move(id); }
    const std::shared_ptr<KSBVideoInfoModel>& infoVideo() const { return m_infoVideo; }
    void setInfoVideo(std::shared_ptr<KSBVideoInfoModel> infoVideo) { m_infoVideo = std::move(infoVideo); }
    const kit::Value& Picture() const { return m_picture; }
    void setPicture(kit::Value picture) { m_picture = std::move(picture); }

private:
    kit::Value m_id;
    std::shared_ptr<KSBVideoInfoModel> m_infoVideo;
    kit::Value m_picture;
};
