#pragma once

#include "src/offline/KSBDownloadKey.h"

// Told, on the main thread, of a transfer that failed while the network was unreachable, so the
// episode can be resumed when Wi-Fi returns.
class FailMineManageDelegate {
public:
    virtual ~FailMineManageDelegate() = default;
    virtual void FailMineLoadingByUserInfoArray(const KSBDownloadKey& key) = 0;
};
