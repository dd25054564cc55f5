#pragma once

#include "kit/ui/Button.h"
#include "kit/ui/View.h"
#include "kit/ui/WebView.h"
#include "src/browse/DisclaimerViewDelegate.h"

#include <memory>

// The first-run disclaimer: a dimmed overlay over the whole window holding a white card with the
// disclaimer web page and the buttons "拒绝" and "同意". It reports the choice to its delegate and
// neither closes nor stores anything itself. While shown it covers the tab bar and the drawer and
// takes every touch.
class DisclaimerView : public kit::View {
public:
    // The frame given is replaced by the screen's bounds. Made with make(), which connects the buttons.
    static std::shared_ptr<DisclaimerView> make(const kit::Rect& frame = {});
    explicit DisclaimerView(const kit::Rect& frame = {});

    std::shared_ptr<DisclaimerViewDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<DisclaimerViewDelegate> delegate) { m_delegate = std::move(delegate); }
    const std::shared_ptr<kit::View>& contentView() const { return m_contentView; }
    const std::shared_ptr<kit::WebView>& webView() const { return m_webView; }
    const std::shared_ptr<kit::Button>& refuseButton() const { return m_refuseButton; }
    const std::shared_ptr<kit::Button>& agreeButton() const { return m_agreeButton; }

    // Puts the overlay on top of the view's window and fades it in.
    void showDisclaimerViewWithView(kit::View& view);
    // Fades the overlay out, then takes it off the window.
    void removeDisclaimerView();

    void RefuseClick(kit::Button& button);
    void AgreeClick(kit::Button& button);

    static constexpr double kFadeDuration = 0.3;

private:
    void buildCard();
    void connectButtons();
    std::shared_ptr<kit::Button> makeChoiceButton(const kit::Rect& frame, const char* title);

    std::weak_ptr<DisclaimerViewDelegate> m_delegate;
    std::shared_ptr<kit::View> m_contentView;
    std::shared_ptr<kit::WebView> m_webView;
    std::shared_ptr<kit::Button> m_refuseButton;
    std::shared_ptr<kit::Button> m_agreeButton;
};
