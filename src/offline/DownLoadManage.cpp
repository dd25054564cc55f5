#include "src/offline/DownLoadManage.h"

DownLoadManage& DownLoadManage::DefaultManage()
{
    // Never destroyed: the queue's transfers run on the network worker, which must not be waited
    // for, nor outlived, while the process ends.
    static auto* manager = new DownLoadManage;
    return *manager;
}

void DownLoadManage::createQuue()
{
    std::lock_guard lock(m_mutex);
    if (!m_netWorkQueue)
        m_netWorkQueue = kit::FileDownloader::create();
}

std::shared_ptr<kit::FileDownloader> DownLoadManage::netWorkQueue() const
{
    std::lock_guard lock(m_mutex);
    return m_netWorkQueue;
}
