#pragma once

#include "src/app/KSBBaseViewController.h"
#include "src/app/KSBNetDelegateRecommend.h"
#include "src/app/NoNetworkPrompt.h"

#include <memory>

// The home page, the first tab. So far it stands in for the whole page: it registers for network
// changes, shows the no-network bar while the network is lost, and its menu button opens the drawer.
class RecommendViewController
    : public KSBBaseViewController
    , public KSBNetDelegateRecommend {
public:
    static std::shared_ptr<RecommendViewController> make();

    void updateNet(KSBNetworkStatus status) override;

protected:
    void viewDidLoad() override;

private:
    NoNetworkPrompt m_noNetwork;
};
