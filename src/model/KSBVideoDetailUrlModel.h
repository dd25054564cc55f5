#pragma once

#include "kit/base/Value.h"
#include "src/model/KSBVideoDetailUrlResource.h"

#include <memory>

// One play-URL of an episode.
class KSBVideoDetailUrlModel {
public:
    // Fills the play-URL; `Resource` is created and filled on the first fill only.
    void setDataUrlVideo(const kit::Value& object);

    // The play-URL, from the reply's "Url".
    const kit::Value& VideoUrl() const { return m_videoUrl; }
    void setVideoUrl(kit::Value videoUrl) { m_videoUrl = std::move(videoUrl); }
    const kit::Value& Createtime() const { return m_createtime; }
    void setCreatetime(kit::Value createtime) { m_createtime = std::move(createtime); }
    // "1" marks the URL invalid.
    const kit::Value& Invalid() const { return m_invalid; }
    void setInvalid(kit::Value invalid) { m_invalid = std::move(invalid); }
    const std::shared_ptr<KSBVideoDetailUrlResource>& Resource() const { return m_resource; }
    void setResource(std::shared_ptr<KSBVideoDetailUrlResource> resource) { m_resource = std::move(resource); }

private:
    kit::Value m_videoUrl;
    kit::Value m_createtime;
    kit::Value m_invalid;
    std::shared_ptr<KSBVideoDetailUrlResource> m_resource;
};
