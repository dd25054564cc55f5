#pragma once

#include "src/app/KSBBaseViewController.h"
#include "src/app/KSBNetDelegateClass.h"
#include "src/app/NoNetworkPrompt.h"

#include <memory>

// The category page, the second tab. So far it stands in for the whole page: it registers for network
// changes, shows the no-network bar while the network is lost, and its menu button opens the drawer.
class ClassifyViewController
    : public KSBBaseViewController
    , public KSBNetDelegateClass {
public:
    static std::shared_ptr<ClassifyViewController> make();

    void updateNet(KSBNetworkStatus status) override;

protected:
    void viewDidLoad() override;

private:
    NoNetworkPrompt m_noNetwork;
};
