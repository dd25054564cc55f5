#pragma once

#include "kit/base/Value.h"

// Told which channel tile of a category's channel list was tapped.
class LiveListTableViewCellDelegate {
public:
    virtual ~LiveListTableViewCellDelegate() = default;

    // The tapped channel's dictionary.
    virtual void playTheLiveWithDictionary(const kit::Value& channel) = 0;
};
