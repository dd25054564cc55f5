#pragma once

#include "kit/base/Value.h"
#include "src/model/VideoFields.h"

#include <memory>

// One video: the record pages hand to one another (list tiles, banners, push notifications).
// Values stay as the server sent them, texts and numbers apart.
class KSBVideoInfoModel : public VideoFields {
public:
    static std::shared_ptr<KSBVideoInfoModel> initWithDict(const kit::Value& object);

    // Fills the record from a video object: the common video fields, then the tile's own.
    void setDataVideo(const kit::Value& object);

    const kit::Value& Share() const { return m_share; }
    void setShare(kit::Value share) { m_share = std::move(share); }
    const kit::Value& Beizhu() const { return m_beizhu; }
    void setBeizhu(kit::Value beizhu) { m_beizhu = std::move(beizhu); }

private:
    kit::Value m_share;
    kit::Value m_beizhu;
};
