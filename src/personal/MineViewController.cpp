#include "src/personal/MineViewController.h"

#include "src/offline/DownLoadManage.h"
#include "src/store/KSBsharedManger.h"
#include "src/widgets/AppShell.h"
#include "src/widgets/WeakCall.h"

void MineViewController::viewDidLoad()
{
    KSBBaseViewController::viewDidLoad();
    auto self = sharedFrom(this);
    if (auto shell = AppShell::shared()) {
        shell->setKdelegate(self);
        shell->setKNetdelegateMine(self);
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
