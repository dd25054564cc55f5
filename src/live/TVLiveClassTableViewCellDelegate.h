#pragma once

#include "kit/base/Value.h"

// Told which category tile of the live tab was tapped.
class TVLiveClassTableViewCellDelegate {
public:
    virtual ~TVLiveClassTableViewCellDelegate() = default;

    // The tapped category's dictionary.
    virtual void enterTheChannels(const kit::Value& category) = 0;
};
