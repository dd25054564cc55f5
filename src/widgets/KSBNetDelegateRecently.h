#pragma once

#include "src/store/KSBNetworkStatus.h"

// The offline-cache page's registration (KNetdelegateRecently slot); the application delegate sends it nothing.
class KSBNetDelegateRecently {
public:
    virtual ~KSBNetDelegateRecently() = default;

    // Any value may arrive and is taken as it is.
    virtual void updateNet(KSBNetworkStatus status) = 0;
};
