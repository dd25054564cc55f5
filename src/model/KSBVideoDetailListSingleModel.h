#pragma once

#include "kit/base/Value.h"
#include "src/model/KSBVideoDetailUrlModel.h"

#include <memory>
#include <optional>
#include <vector>

// One episode and its play-URLs.
class KSBVideoDetailListSingleModel {
public:
    using UrlList = std::vector<std::shared_ptr<KSBVideoDetailUrlModel>>;

    // Fills the episode. `Urls` exists after the first fill (empty when the reply had none) and
    // every later fill appends to it.
    void setDataVideoSingle(const kit::Value& object);

    const kit::Value& Tag() const { return m_tag; }
    void setTag(kit::Value tag) { m_tag = std::move(tag); }
    const kit::Value& Introduction() const { return m_introduction; }
    void setIntroduction(kit::Value introduction) { m_introduction = std::move(introduction); }
    // The episode's id, a number as the server sends it; also its download record's id.
    const kit::Value& Id() const { return m_id; }
    void setId(kit::Value id) { m_id = std::move(id); }
    const kit::Value& Name() const { return m_name; }
    void setName(kit::Value name) { m_name = std::move(name); }
    const kit::Value& Createtime() const { return m_createtime; }
    void setCreatetime(kit::Value createtime) { m_createtime = std::move(createtime); }
    // Absent on a fresh record, a (possibly empty) list once filled.
    const std::optional<UrlList>& Urls() const { return m_urls; }
    void setUrls(std::optional<UrlList> urls) { m_urls = std::move(urls); }

private:
    kit::Value m_tag;
    kit::Value m_introduction;
    kit::Value m_id;
    kit::Value m_name;
    kit::Value m_createtime;
    std::optional<UrlList> m_urls;
};
