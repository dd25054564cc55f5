// The personal page's two download roles: the intake of "SendUrl" and the network handling.
#include "src/personal/MineViewController.h"

#include "kit/base/NotificationCenter.h"
#include "kit/base/RunLoop.h"
#include "src/offline/DownLoadManage.h"
#include "src/offline/DownloadRecords.h"
#include "src/store/FileManage.h"
#include "src/store/KSBDownloadRecord.h"
#include "src/widgets/WeakCall.h"

#include <algorithm>

void MineViewController::showNotification(const kit::Notification& notification)
{
    if (!notification.object.isDictionary())
        return;
    addToCurrentLoadListByDic(notification.object);
}

void MineViewController::addToCurrentLoadListByDic(kit::Value record)
{
    DownLoadManage::DefaultManage().addToCurrentLoadListByDic(std::move(record));
}

void MineViewController::followNetworkForDownloads(KSBNetworkStatus status)
{
    auto& manager = DownLoadManage::DefaultManage();
    switch (status) {
    case KSBNetworkStatusWiFi:
        joinWifiAgainAndContinueLoad();
        break;
    case KSBNetworkStatusCellular:
        // Only here does the Wi-Fi-only setting count: what is queued on cellular runs on cellular.
        if (isWiFi())
            downNetAndSaveData();
        break;
    case KSBNetworkStatusNone:
        manager.setMinedelegate(sharedFrom(this));
        downNetAndSaveData();
        break;
    default:
        break;
    }
}

// The cancelled transfers report later, each through the manager's failure handling; the pass over
// the records marks the episodes remembered before as not queued.
void MineViewController::downNetAndSaveData()
{
    if (auto queue = DownLoadManage::DefaultManage().netWorkQueue())
        queue->cancelAll();
    auto remembered = recordCurrentLoad();
    if (remembered.empty())
        return;
    DownloadRecords::store().change({ .edit = [remembered](RecordList& records) {
        bool changed = false;
        for (const std::string& id : remembered)
            changed = FileManage::setKeys(records, id, { { KSBDownloadRecord::IsDownLoad, kit::Value(false) } })
                || changed;
        return changed;
    } });
}

void MineViewController::joinWifiAgainAndContinueLoad()
{
    std::vector<std::string> taken;
    taken.swap(m_recordCurrentLoad);
    if (taken.empty())
        return;
    // The records as every change made before left them; the posts come in the order remembered,
    // and a remembered episode no longer in the list is dropped.
    RecordStore& store = DownloadRecords::store();
    const auto records = store.records();
    store.hold();
    for (const std::string& id : taken) {
        for (const kit::Value& record : *records) {
            if (record[KSBDownloadRecord::Id].decimalText() == id)
                kit::NotificationCenter::defaultCenter().post(KSBDownloadRecord::kSendUrl, nullptr, record);
        }
    }
    kit::RunLoop::main().post([] { DownloadRecords::store().release(); });
}

void MineViewController::FailMineLoadingByUserInfoArray(const KSBDownloadKey& key)
{
    if (DownLoadManage::probeReachability() != kit::NetworkStatus::None)
        return;
    m_recordCurrentLoad.push_back(DownloadKey::idText(key));
}

std::vector<std::string> MineViewController::recordCurrentLoad() const
{
    return m_recordCurrentLoad;
}
