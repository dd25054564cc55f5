#pragma once

#include "src/offline/KSBDownloadKey.h"

// The download reports on a series' episodes, passed on by the offline-cache page to the series page
// it opened. Each operation is optional (empty by default); the key comes first, as received.
class DownLoadViewControllerDelegate {
public:
    virtual ~DownLoadViewControllerDelegate() = default;

    virtual void DuringLoadSendCurrentUserInfoArray(const KSBDownloadKey&, double /*progress*/,
        double /*currentFileSize*/, double /*totalFileSize*/)
    {
    }
    virtual void AfterLoadSendCurrentUserInfoArray(const KSBDownloadKey&, bool /*failFlag*/) { }
    // stateNet: the probe's status, 0 not reachable, 1 reachable over cellular, 2 over Wi-Fi.
    virtual void FailLoadSendCurrentUserInfoArray(const KSBDownloadKey&, int /*stateNet*/) { }
};
