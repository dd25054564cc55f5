#pragma once

#include "kit/base/Value.h"

// The home sections of a reply ("Data"."data"), as the home page shows and keeps them: the first
// ListLimits::kHomeSections dictionaries, each with at most ListLimits::kSectionTiles tiles in its
// "HomeVideoList"; anything that is not a dictionary counts as missing.
class HomeSections {
public:
    HomeSections() = delete;

    static kit::Array in(const kit::Value& reply);
};
