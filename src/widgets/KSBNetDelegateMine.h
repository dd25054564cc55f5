#pragma once

#include "src/store/KSBNetworkStatus.h"

// The personal page, told of every network change (KNetdelegateMine slot).
class KSBNetDelegateMine {
public:
    virtual ~KSBNetDelegateMine() = default;

    // Any value may arrive and is taken as it is.
    virtual void updateNet(KSBNetworkStatus status) = 0;
};
