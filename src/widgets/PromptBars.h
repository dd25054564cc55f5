#pragma once

#include "kit/ui/View.h"
#include "src/store/KSBNetworkStatus.h"
#include "src/widgets/KSBpromptsView.h"
#include "src/widgets/NoNetworkPrompt.h"

#include <memory>
#include <optional>
#include <string>

// The bars across the top of a tab page: the no-network bar ("当前网络不可用", at y 0 while the
// network is lost) and, on the home page, the notice bar under it (at y 40 offline, at y 0
// otherwise). Both are laid out again from (network status, notice) whenever either changes, and
// `top`, where the page's content begins, is the height of the bars shown: 0, 40 or 80. Until the
// first known status (1 none, 2 cellular, 3 Wi-Fi) nothing is placed; an unknown status changes
// nothing. The page's content view is kept under the bars: from `top` to the bottom of the page.
// Main thread only.
class PromptBars {
public:
    // `page` is the view the bars go into; `noticeDelegate` is told of taps on the notice bar.
    PromptBars(std::weak_ptr<kit::View> page, std::weak_ptr<KSBpromptsViewDelegate> noticeDelegate = {});

    void setNetworkStatus(KSBNetworkStatus status);
    // The notice's text; nothing or an empty text means no notice.
    void setNotice(std::optional<std::string> content);

    // The view that fills the page under the bars; placed at once.
    void setContentView(std::weak_ptr<kit::View> content);

    double top() const { return m_top; }
    bool noticeShown() const { return m_noticeShown; }
    bool noNetworkShown() const { return m_noNetwork.isShown(); }
    // Made when a notice first comes; null before.
    const std::shared_ptr<KSBpromptsView>& noticeBar() const { return m_notice; }

private:
    void layOut();
    void placeContent();

    std::weak_ptr<kit::View> m_page;
    std::weak_ptr<KSBpromptsViewDelegate> m_noticeDelegate;
    std::weak_ptr<kit::View> m_content;
    NoNetworkPrompt m_noNetwork;
    std::shared_ptr<KSBpromptsView> m_notice;
    KSBNetworkStatus m_status { KSBNetworkStatusUnknown };
    std::string m_noticeText;
    bool m_noticeShown { false };
    double m_top { 0 };
};
