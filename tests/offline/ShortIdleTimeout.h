#pragma once

#include "src/offline/DownLoadManage.h"

// For as long as it lives, the download queue's transfers time out after `seconds` without a byte
// (a test's stalls end in a moment instead of a minute); the queue's own setting comes back after.
class ShortIdleTimeout {
public:
    explicit ShortIdleTimeout(double seconds)
        : m_queue(DownLoadManage::DefaultManage().netWorkQueue())
        , m_saved(m_queue->idleTimeout())
    {
        m_queue->setIdleTimeout(seconds);
    }
    ~ShortIdleTimeout() { m_queue->setIdleTimeout(m_saved); }
    ShortIdleTimeout(const ShortIdleTimeout&) = delete;
    ShortIdleTimeout& operator=(const ShortIdleTimeout&) = delete;

private:
    std::shared_ptr<kit::FileDownloader> m_queue;
    double m_saved;
};
