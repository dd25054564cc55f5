#pragma once

#include "kit/base/Value.h"

#include <string>

namespace devserver {

// The reply envelope: "IsPost", "Error" and "Data".
class Reply {
public:
    static kit::Value ok(kit::Value data);
    // {"data": list}: where most lists travel. Anything but an array counts as an empty list.
    static kit::Value okList(kit::Value list);
    // IsPost false; no "Error" member when the text is empty.
    static kit::Value refused(const std::string& error);
};

} // namespace devserver
