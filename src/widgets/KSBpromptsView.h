#pragma once

#include "kit/ui/Button.h"
#include "kit/ui/View.h"
#include "src/widgets/KSBpromptsViewDelegate.h"

#include <memory>
#include <string>

// The 40-point bar across the top of a page: the no-network notice ("当前网络不可用") and the home
// page's notice text, one tappable title filling it. It is built once per page and then shown,
// retitled and removed as the network status or the notice changes.
class KSBpromptsView : public kit::View {
public:
    // Always the full screen width and 40 points high, at the top-left corner.
    KSBpromptsView();

    std::shared_ptr<KSBpromptsViewDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<KSBpromptsViewDelegate> delegate) { m_delegate = std::move(delegate); }
    const std::shared_ptr<kit::Button>& btn() const { return m_btn; }

    // Puts the bar in front of the view's other subviews with the title. The bar keeps its own
    // frame, so a page may place it (the home page's notice bar sits under the no-network bar).
    // Showing it again only retitles it and brings it to the front.
    void show(const std::string& title, kit::View& view);
    // Takes the bar out of its view; nothing when it is not shown.
    void remove();

    static constexpr double kHeight = 40;

private:
    void btnClicked();

    std::weak_ptr<KSBpromptsViewDelegate> m_delegate;
    std::shared_ptr<kit::Button> m_btn;
};
