#pragma once

#include "src/store/KSBNetworkStatus.h"

// The home page, told of every network change (KNetdelegateRecommend slot).
class KSBNetDelegateRecommend {
public:
    virtual ~KSBNetDelegateRecommend() = default;

    // Any value may arrive and is taken as it is.
    virtual void updateNet(KSBNetworkStatus status) = 0;
};
