#pragma once

#include "kit/net/FileDownloader.h"

#include <memory>
#include <mutex>

// The download manager: one transfer queue for the whole run. So far it only owns the queue; the
// transfers of posted records and their reports come with the offline pages.
class DownLoadManage {
public:
    // The one manager, made on first use from any thread; it lives for the whole run.
    static DownLoadManage& DefaultManage();

    // Creates the queue when there is none. Safe from any thread: the personal page's load and the
    // launch resume's first record may ask at the same moment, and one queue comes of it.
    void createQuue();
    // Empty until createQuue.
    std::shared_ptr<kit::FileDownloader> netWorkQueue() const;

private:
    DownLoadManage() = default;

    mutable std::mutex m_mutex;
    std::shared_ptr<kit::FileDownloader> m_netWorkQueue;
};
