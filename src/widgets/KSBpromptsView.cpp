/*
 * Builds the prompt bar as one view with a full-size button, shows it by adding it to a page view
 * or raising it there, and forwards a tap to the weakly held delegate. The bar must already be
 * owned by a shared_ptr before show is called, since show hands shared_from_this to the view.
 */
#include "src/widgets/KSBpromptsView.h"

#include "kit/ui/Screen.h"

KSBpromptsView::KSBpromptsView()
    : View({ 0, 0, kit::Screen::main().bounds().width(), kHeight })
{
    setBackgroundColor(kit::Color::rgb(255, 238, 171));
    // The button takes the bar's bounds, so the whole 40-point strip is tappable.
    m_btn = kit::Button::make(kit::Button::Type::Custom, bounds());
    m_btn->setTitleColor(kit::Color::rgb(67, 167, 229));
    m_btn->titleLabel()->setFont(kit::Font::system(14));
    // The button reaches the bar through its superview, so its action holds no pointer that could
    // outlive the bar.
    m_btn->addAction(kit::ControlEvent::TouchUpInside, [](kit::Control& button) {
        if (auto bar = std::dynamic_pointer_cast<KSBpromptsView>(button.superview()))
            bar->btnClicked();
    });
    addSubview(m_btn);
}

void KSBpromptsView::show(const std::string& title, kit::View& view)
{
    // Already in this view: it is only raised, never added twice.
    if (superview().get() == &view)
        view.bringSubviewToFront(*this);
    else
        view.addSubview(shared_from_this());
    m_btn->setTitle(title);
}

void KSBpromptsView::remove()
{
    removeFromSuperview();
}

void KSBpromptsView::btnClicked()
{
    // With no delegate, or one already gone, the tap does nothing.
    if (auto delegate = m_delegate.lock())
        delegate->KSBpromptsViewBtnClick(*this, *m_btn);
}
