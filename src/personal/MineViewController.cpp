#include "src/personal/MineViewController.h"

#include "kit/base/AppFolders.h"
#include "src/app/AppDelegate.h"
#include "src/offline/DownLoadManage.h"
#include "src/store/FileManage.h"
#include "src/store/KSBDownloadRecord.h"
#include "src/store/KSBsharedManger.h"

std::shared_ptr<MineViewController> MineViewController::make()
{
    return std::make_shared<MineViewController>();
}

void MineViewController::viewDidLoad()
{
    KSBBaseViewController::viewDidLoad();
    auto self = std::static_pointer_cast<MineViewController>(shared_from_this());
    if (auto delegate = AppDelegate::shared()) {
        delegate->setKdelegate(self);
        delegate->setKNetdelegateMine(self);
    }
    dataresult();
    addSubViewTable();
    m_noNetwork.follow(KSBsharedManger::startManger().NetworkStatus(), *view());
    DownLoadManage::DefaultManage().createQuue();
}

void MineViewController::showNotification(const kit::Notification& notification)
{
    if (!notification.object.isDictionary())
        return;
    DownLoadManage::DefaultManage().createQuue();
    addToCurrentLoadListByDic(notification.object);
}

void MineViewController::addToCurrentLoadListByDic(kit::Value record)
{
    record.set(KSBDownloadRecord::IsDownLoad, true);
    FileManage::writeMovieInfoDic(record, kit::AppFolders::caches() / std::string(KSBDownloadRecord::fileName));
}

void MineViewController::updateNet(KSBNetworkStatus status)
{
    m_noNetwork.follow(status, *view());
}
