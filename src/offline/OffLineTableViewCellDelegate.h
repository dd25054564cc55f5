#pragma once

#include "kit/base/Value.h"

#include <memory>

class OffLineTableViewCell;

// The page that shows episode rows: told when a row's state button is tapped, with the row's
// download record and the row.
class OffLineTableViewCellDelegate {
public:
    virtual ~OffLineTableViewCellDelegate() = default;
    virtual void StopOrContinueLoad(const kit::Value& record, const std::shared_ptr<OffLineTableViewCell>& cell) = 0;
};
