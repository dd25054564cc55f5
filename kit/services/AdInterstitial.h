#pragma once

#include <memory>
#include <string>

namespace kit {

class AdInterstitialDelegate;
class Timer;
class View;
class Window;

// The ad-mediation service's full-screen ad, one per app key. On this system it loads nothing: it
// shows a plain dark placeholder with a close button over the presenting page's window (the key
// window when the delegate names no page), which closes itself after kAutoDismissAfter seconds.
// Closing, by the button or by the time, tells the delegate it was dismissed; cancel() takes it
// away without a word. expire() and dismiss() fire the service's events, for tests and demos.
// Main thread only.
class AdInterstitial : public std::enable_shared_from_this<AdInterstitial> {
public:
    static std::shared_ptr<AdInterstitial> shared(const std::string& appKey);

    const std::string& appKey() const { return m_appKey; }
    std::shared_ptr<AdInterstitialDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<AdInterstitialDelegate> delegate) { m_delegate = std::move(delegate); }

    // Tells the delegate it will present, then covers the window. Nothing happens while it
    // shows already or when there is no window to show on.
    void show(bool animated);
    void cancel();
    bool isShowing() const { return m_view != nullptr; }

    // The ad went stale; returns the delegate's answer (no when there is none).
    bool expire();
    // The user closed it: the placeholder goes and the delegate hears of it.
    void dismiss();

    static constexpr double kAutoDismissAfter = 5;
    static constexpr const char* kCloseTitle = "关闭";

    explicit AdInterstitial(std::string appKey);

private:
    std::shared_ptr<Window> presentingWindow() const;
    std::shared_ptr<View> makePlaceholder(const Window& window);
    void takeAway();

    std::string m_appKey;
    std::weak_ptr<AdInterstitialDelegate> m_delegate;
    std::shared_ptr<View> m_view;
    std::shared_ptr<Timer> m_autoDismiss;
};

} // namespace kit
