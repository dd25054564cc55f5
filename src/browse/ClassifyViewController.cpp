#include "src/browse/ClassifyViewController.h"

#include "src/app/AppDelegate.h"
#include "src/app/DrawerMenuItem.h"

std::shared_ptr<ClassifyViewController> ClassifyViewController::make()
{
    return std::make_shared<ClassifyViewController>();
}

void ClassifyViewController::viewDidLoad()
{
    KSBBaseViewController::viewDidLoad();
    if (auto delegate = AppDelegate::shared())
        delegate->setKNetdelegateClass(std::static_pointer_cast<ClassifyViewController>(shared_from_this()));
    navigationItem()->setLeftBarButtonItem(DrawerMenuItem::make());
}

void ClassifyViewController::updateNet(KSBNetworkStatus status)
{
    m_noNetwork.follow(status, *view());
}
