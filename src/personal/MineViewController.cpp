/*
 * Sets the personal page up when its view loads, and passes each network change both to its
 * no-network bar and to the download handling.
 */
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
    m_bars->setNetworkStatus(KSBsharedManger::startManger().NetworkStatus());
    DownLoadManage::DefaultManage().createQuue();
}

void MineViewController::updateNet(KSBNetworkStatus status)
{
    // The bar exists only after addSubViewTable has run in viewDidLoad, so a change reported
    // before that skips the bar and reaches only the downloads.
    if (m_bars)
        m_bars->setNetworkStatus(status);
    followNetworkForDownloads(status);
}
