#include "src/personal/MineViewController.h"

#include "src/app/AppDelegate.h"
#include "src/offline/DownLoadManage.h"

std::shared_ptr<MineViewController> MineViewController::make()
{
    return std::make_shared<MineViewController>();
}

void MineViewController::viewDidLoad()
{
    KSBBaseViewController::viewDidLoad();
    view()->setBackgroundColor(kit::Color::rgb(50, 49, 55));
    m_heading = kit::Label::make({ 20, 40, 200, 30 });
    m_heading->setText("我的");
    m_heading->setFont(kit::Font::boldSystem(20));
    m_heading->setTextColor(kit::Color::whiteColor());
    view()->addSubview(m_heading);
    auto self = std::static_pointer_cast<MineViewController>(shared_from_this());
    if (auto delegate = AppDelegate::shared()) {
        delegate->setKdelegate(self);
        delegate->setKNetdelegateMine(self);
    }
    DownLoadManage::DefaultManage().createQuue();
}

// The grid that shows the unread mark comes with the personal pages; until then there is nothing
// on the page that follows the messages.
void MineViewController::loadDataView() { }

void MineViewController::updateMessge()
{
    loadDataView();
}

void MineViewController::updateNet(KSBNetworkStatus status)
{
    m_noNetwork.follow(status, *view());
    followNetworkForDownloads(status);
}
