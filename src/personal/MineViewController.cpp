#include "src/personal/MineViewController.h"

#include "src/app/AppDelegate.h"
#include "src/offline/DownLoadManage.h"
#include "src/store/KSBsharedManger.h"
#include "src/widgets/WeakCall.h"

void MineViewController::viewDidLoad()
{
    KSBBaseViewController::viewDidLoad();
    auto self = sharedFrom(this);
    if (auto delegate = AppDelegate::shared()) {
        delegate->setKdelegate(self);
        delegate->setKNetdelegateMine(self);
    }
    dataresult();
    addSubViewTable();
    m_noNetwork.follow(KSBsharedManger::startManger().NetworkStatus(), *view());
    DownLoadManage::DefaultManage().createQuue();
}

void MineViewController::updateNet(KSBNetworkStatus status)
{
    m_noNetwork.follow(status, *view());
    followNetworkForDownloads(status);
}
