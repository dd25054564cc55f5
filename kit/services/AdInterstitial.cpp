#include "kit/services/AdInterstitial.h"

#include "kit/base/RunLoop.h"
#include "kit/base/Timer.h"
#include "kit/services/AdInterstitialDelegate.h"
#include "kit/ui/Application.h"
#include "kit/ui/Button.h"
#include "kit/ui/ViewController.h"
#include "kit/ui/Window.h"

#include <map>

namespace kit {

namespace {
constexpr double kCloseWidth = 60;
constexpr double kCloseHeight = 30;
constexpr double kCloseMargin = 10;
constexpr double kCloseTop = 24; // below the status bar
} // namespace

std::shared_ptr<AdInterstitial> AdInterstitial::shared(const std::string& appKey)
{
    static std::map<std::string, std::shared_ptr<AdInterstitial>> interstitials;
    auto& interstitial = interstitials[appKey];
    if (!interstitial)
        interstitial = std::make_shared<AdInterstitial>(appKey);
    return interstitial;
}

AdInterstitial::AdInterstitial(std::string appKey)
    : m_appKey(std::move(appKey))
{
}

void AdInterstitial::show(bool)
{
    auto window = presentingWindow();
    if (isShowing() || !window)
        return;
    if (auto delegate = m_delegate.lock())
        delegate->adInterstitialWillPresent(*this);
    m_view = makePlaceholder(*window);
    window->addSubview(m_view);
    m_autoDismiss = RunLoop::main().postAfter(kAutoDismissAfter, [weak = weak_from_this()] {
        if (auto interstitial = weak.lock())
            interstitial->dismiss();
    });
}

void AdInterstitial::cancel()
{
    takeAway();
}

bool AdInterstitial::expire()
{
    auto delegate = m_delegate.lock();
    return delegate && delegate->adInterstitialDidExpire(*this);
}

void AdInterstitial::dismiss()
{
    if (!isShowing())
        return;
    takeAway();
    if (auto delegate = m_delegate.lock())
        delegate->adInterstitialDidDismiss(*this);
}

std::shared_ptr<Window> AdInterstitial::presentingWindow() const
{
    auto delegate = m_delegate.lock();
    auto page = delegate ? delegate->viewControllerForPresentingAds() : nullptr;
    if (page && page->isViewLoaded())
        if (auto window = page->view()->window())
            return window;
    return Application::shared().keyWindow();
}

std::shared_ptr<View> AdInterstitial::makePlaceholder(const Window& window)
{
    auto placeholder = View::make(window.bounds());
    placeholder->setBackgroundColor(Color::grayLevel(0.15));
    double width = window.bounds().size.width;
    auto close = Button::make(Button::Type::Custom, { width - kCloseWidth - kCloseMargin, kCloseTop, kCloseWidth, kCloseHeight });
    close->setTitle(kCloseTitle);
    close->setTitleColor(Color::whiteColor());
    close->addAction(ControlEvent::TouchUpInside, [weak = weak_from_this()](Control&) {
        if (auto interstitial = weak.lock())
            interstitial->dismiss();
    });
    placeholder->addSubview(close);
    return placeholder;
}

void AdInterstitial::takeAway()
{
    if (m_autoDismiss)
        m_autoDismiss->invalidate();
    m_autoDismiss.reset();
    if (m_view)
        m_view->removeFromSuperview();
    m_view.reset();
}

} // namespace kit
