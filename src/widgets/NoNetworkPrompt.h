#pragma once

#include "kit/ui/View.h"
#include "src/store/KSBNetworkStatus.h"

#include <memory>

class KSBpromptsView;

// The no-network bar of a page: "当前网络不可用" across the top while the network is lost, gone
// again once it is back. The unknown status and any other value change nothing.
class NoNetworkPrompt {
public:
    NoNetworkPrompt();

    void follow(KSBNetworkStatus status, kit::View& page);
    bool isShown() const { return m_shown; }

    static constexpr const char* kText = "当前网络不可用";

private:
    std::shared_ptr<KSBpromptsView> m_bar;
    bool m_shown { false };
};
