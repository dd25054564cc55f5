/*
 * Builds the first-run disclaimer overlay and sends its two button taps to the delegate. make()
 * creates the shared overlay, and the constructor lays out the card over the whole screen. make()
 * then connects the buttons, which needs the shared pointer that weak_from_this reads.
 * showDisclaimerViewWithView adds the overlay to a window and fades it in, and
 * removeDisclaimerView fades it out and detaches it when the fade ends. RefuseClick and AgreeClick
 * only forward to a delegate that is still alive and answers that operation.
 */
#include "src/browse/DisclaimerView.h"

#include "kit/ui/Label.h"
#include "kit/ui/Screen.h"
#include "kit/ui/Window.h"
#include "src/api/KSBConstants.h"
#include "src/widgets/ShellColors.h"

std::shared_ptr<DisclaimerView> DisclaimerView::make(const kit::Rect& frame)
{
    auto overlay = std::make_shared<DisclaimerView>(frame);
    overlay->connectButtons();
    return overlay;
}

DisclaimerView::DisclaimerView(const kit::Rect&)
    : View(kit::Screen::main().bounds())
{
    setBackgroundColor(kit::Color::rgb(0, 0, 0, 0.4));
    buildCard();
}

void DisclaimerView::buildCard()
{
    double width = bounds().width();
    double height = bounds().height();
    // The card is inset 20 points on each side, starts a fifth of the way down and is three fifths
    // tall; on a 320×480 screen it is {20, 96, 280, 288}.
    m_contentView = kit::View::make({ 20, height / 5, width - 40, 3 * height / 5 });
    m_contentView->setBackgroundColor(kit::Color::whiteColor());
    m_contentView->layer().setCornerRadius(3);
    m_contentView->layer().setBorderWidth(0.5);
    m_contentView->layer().setBorderColor(kit::Color::rgb(10, 10, 10));
    m_contentView->setClipsToBounds(true);
    addSubview(m_contentView);
    double cardWidth = m_contentView->bounds().width();
    double cardHeight = m_contentView->bounds().height();

    auto title = kit::Label::make({ 0, 0, cardWidth, 50 });
    title->setText("免责声明");
    title->setTextAlignment(kit::TextAlignment::Center);
    title->setFont(kit::Font::system(18));
    title->setTextColor(ShellColors::accent());
    m_contentView->addSubview(title);
    auto line = kit::View::make({ 0, 50, cardWidth, 2 });
    line->setBackgroundColor(ShellColors::accent());
    m_contentView->addSubview(line);

    // The web page fills the card between the 52-point header (50 title + 2 line) and the 48-point
    // footer (1 separator + 47 buttons), hence cardHeight - 100; a 288-point card gives 188.
    m_webView = kit::WebView::make({ 0, 52, cardWidth, cardHeight - 100 });
    m_contentView->addSubview(m_webView);
    m_webView->loadUrl(KSBWebBaseUrl() + "/api_disclaimer_ios.jsp?package=" + KSBPackageName());

    auto separator = kit::View::make({ 0, cardHeight - 48, cardWidth, 1 });
    separator->setBackgroundColor(ShellColors::separator());
    m_contentView->addSubview(separator);
    auto buttonBar = kit::View::make({ 0, cardHeight - 47, cardWidth, 47 });
    m_contentView->addSubview(buttonBar);
    m_refuseButton = makeChoiceButton({ 0, 0, cardWidth / 2, 47 }, "拒绝");
    buttonBar->addSubview(m_refuseButton);
    auto divider = kit::View::make({ cardWidth / 2, 0, 1, 47 });
    divider->setBackgroundColor(ShellColors::separator());
    buttonBar->addSubview(divider);
    // Starting one point past the divider and one point narrower keeps both halves and the 1-point
    // divider within the card's width.
    m_agreeButton = makeChoiceButton({ cardWidth / 2 + 1, 0, cardWidth / 2 - 1, 47 }, "同意");
    buttonBar->addSubview(m_agreeButton);
}

std::shared_ptr<kit::Button> DisclaimerView::makeChoiceButton(const kit::Rect& frame, const char* title)
{
    auto button = kit::Button::make(kit::Button::Type::Custom, frame);
    button->setTitle(title, kit::ControlState::Normal);
    button->setTitleColor(kit::Color::blackColor(), kit::ControlState::Normal);
    button->titleLabel()->setFont(kit::Font::system(16));
    return button;
}

// The buttons hold the overlay weakly, so it can be connected only once it is shared.
void DisclaimerView::connectButtons()
{
    std::weak_ptr<kit::View> weak = weak_from_this();
    auto connect = [weak](kit::Button& button, void (DisclaimerView::*action)(kit::Button&)) {
        button.addAction(kit::ControlEvent::TouchUpInside, [weak, action](kit::Control& control) {
            // The cast holds because weak was taken from this overlay; once the overlay is gone,
            // lock fails and the tap does nothing.
            if (auto self = std::static_pointer_cast<DisclaimerView>(weak.lock()))
                ((*self).*action)(static_cast<kit::Button&>(control));
        });
    };
    connect(*m_refuseButton, &DisclaimerView::RefuseClick);
    connect(*m_agreeButton, &DisclaimerView::AgreeClick);
}

void DisclaimerView::showDisclaimerViewWithView(kit::View& view)
{
    auto window = view.window();
    // A view outside any window leaves the overlay unadded and invisible.
    if (!window)
        return;
    // Alpha goes to 0 before the overlay is added, so it never appears at full opacity before the
    // fade starts.
    setAlpha(0);
    window->addSubview(shared_from_this());
    kit::View::animate(kFadeDuration, [this] { setAlpha(1); });
}

void DisclaimerView::removeDisclaimerView()
{
    std::weak_ptr<kit::View> weak = weak_from_this();
    kit::View::animate(
        kFadeDuration, [this] { setAlpha(0); },
        [weak](bool) {
            // The completion keeps only a weak pointer, so an overlay freed during the fade is not
            // touched.
            if (auto self = weak.lock())
                self->removeFromSuperview();
        });
}

void DisclaimerView::RefuseClick(kit::Button& button)
{
    auto delegate = m_delegate.lock();
    // answers defaults to false, so a delegate hears of a tap only after it opts in to that
    // operation.
    if (delegate && delegate->answers(DisclaimerViewDelegate::Operation::RefuseClick))
        delegate->DisclaimerViewWithRefuseClick(*this, button);
}

void DisclaimerView::AgreeClick(kit::Button& button)
{
    auto delegate = m_delegate.lock();
    if (delegate && delegate->answers(DisclaimerViewDelegate::Operation::AgreeClick))
        delegate->DisclaimerViewWithAgreeClick(*this, button);
}
