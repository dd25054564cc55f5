#include "src/browse/RecommendViewController.h"

#include "src/app/AppDelegate.h"
#include "src/app/DrawerMenuItem.h"

std::shared_ptr<RecommendViewController> RecommendViewController::make()
{
    return std::make_shared<RecommendViewController>();
}

void RecommendViewController::viewDidLoad()
{
    KSBBaseViewController::viewDidLoad();
    if (auto delegate = AppDelegate::shared())
        delegate->setKNetdelegateRecommend(std::static_pointer_cast<RecommendViewController>(shared_from_this()));
    navigationItem()->setLeftBarButtonItem(DrawerMenuItem::make());
}

void RecommendViewController::updateNet(KSBNetworkStatus status)
{
    m_noNetwork.follow(status, *view());
}
