#pragma once

#include "src/store/KSBNetworkStatus.h"

// The category page, told of every network change (KNetdelegateClass slot).
class KSBNetDelegateClass {
public:
    virtual ~KSBNetDelegateClass() = default;

    // Any value may arrive and is taken as it is.
    virtual void updateNet(KSBNetworkStatus status) = 0;
};
