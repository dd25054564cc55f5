#pragma once

#include "kit/base/Value.h"

class RecentlyTableViewCell;

// What a history row hands its page: a copy of its record whose "URLString" is now playable.
class RecentlyTableViewCellDelegate {
public:
    virtual ~RecentlyTableViewCellDelegate() = default;
    virtual void LoadRecentWatch(kit::Value record, RecentlyTableViewCell& cell) = 0;
};
