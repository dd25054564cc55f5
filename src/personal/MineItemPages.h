#pragma once

#include "kit/ui/ViewController.h"

#include <memory>
#include <string_view>

// The pages the personal page's items open, each made fresh for its tap: the watch history, the
// offline cache (handed the download manager), the favourites, the system messages and the
// settings. Nothing for a title that is not an item's.
class MineItemPages {
public:
    MineItemPages() = delete;

    static std::shared_ptr<kit::ViewController> pageFor(std::string_view title);

    static constexpr const char* kRecent = "最近观看";
    static constexpr const char* kOffline = "本地缓存";
    static constexpr const char* kFavourites = "我的收藏";
    static constexpr const char* kMessages = "系统消息";
    static constexpr const char* kSettings = "设置";
};
