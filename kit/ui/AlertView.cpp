/*
 * Builds and runs a modal alert. `make` adds the cancel button first so it takes index 0, and each
 * added title rebuilds every button with one separator. `layoutSubviews` stacks the labels and
 * places the buttons in the box in `displayOrder`. `show` puts the alert over the key window and
 * animates the box in. A tap, the back key or `dismissWithClickedButtonIndex` all end in one
 * dismissal, guarded by `m_visible`, which fades the alert out, removes it and tells the delegate.
 */
#include "kit/ui/AlertView.h"

#include "kit/ui/Application.h"
#include "kit/ui/Button.h"
#include "kit/ui/Label.h"

#include <algorithm>

namespace kit {

namespace {

constexpr double kPadding = 16;
constexpr double kTopPadding = 20;
constexpr double kMessageGap = 4;
constexpr double kCornerRadius = 12;
constexpr double kHairline = 0.5;
constexpr double kShowScale = 1.2;
const Color kDimming = Color::grayLevel(0, 0.4);
const Color kSeparator = Color::grayLevel(0.8);

} // namespace

std::shared_ptr<AlertView> AlertView::make(std::string title, std::string message, std::string cancelButtonTitle,
    std::vector<std::string> otherButtonTitles)
{
    auto alert = std::make_shared<AlertView>();
    alert->setTitle(std::move(title));
    alert->setMessage(std::move(message));
    // An empty cancel title leaves m_cancelButtonIndex at -1, so the other titles then start at
    // index 0.
    if (!cancelButtonTitle.empty())
        alert->m_cancelButtonIndex = alert->addButtonWithTitle(std::move(cancelButtonTitle));
    for (auto& other : otherButtonTitles)
        alert->addButtonWithTitle(std::move(other));
    return alert;
}

AlertView::AlertView()
    : m_box(View::make())
    , m_titleLabel(Label::make())
    , m_messageLabel(Label::make())
{
    setBackgroundColor(kDimming);
    setAutoresizingMask(AutoresizingMask::FlexibleWidth | AutoresizingMask::FlexibleHeight);
    m_box->setBackgroundColor(Color::whiteColor());
    m_box->layer().setCornerRadius(kCornerRadius);
    m_box->setClipsToBounds(true);
    for (auto& label : { m_titleLabel, m_messageLabel }) {
        label->setTextAlignment(TextAlignment::Center);
        label->setNumberOfLines(0);
        label->setLineBreakMode(LineBreakMode::WordWrap);
        m_box->addSubview(label);
    }
    m_titleLabel->setFont(Font::boldSystem(17));
    m_messageLabel->setFont(Font::system(13));
    addSubview(m_box);
}

const std::string& AlertView::title() const
{
    return m_titleLabel->text();
}

void AlertView::setTitle(std::string title)
{
    m_titleLabel->setText(std::move(title));
    setNeedsLayout();
}

const std::string& AlertView::message() const
{
    return m_messageLabel->text();
}

void AlertView::setMessage(std::string message)
{
    m_messageLabel->setText(std::move(message));
    setNeedsLayout();
}

int AlertView::addButtonWithTitle(std::string title)
{
    m_buttonTitles.push_back(std::move(title));
    rebuildButtons();
    // Every button is made anew, so an index stays the position of its title in m_buttonTitles.
    return numberOfButtons() - 1;
}

std::string AlertView::buttonTitleAtIndex(int index) const
{
    return index >= 0 && index < numberOfButtons() ? m_buttonTitles[static_cast<size_t>(index)] : std::string {};
}

int AlertView::firstOtherButtonIndex() const
{
    // With a cancel button at 0, the others start at 1; e.g. an alert with only a cancel button
    // has one button and returns -1.
    int first = m_cancelButtonIndex == 0 ? 1 : 0;
    return first < numberOfButtons() ? first : -1;
}

int AlertView::backButtonIndex() const
{
    // An explicit back index wins even when it is -1; without one the cancel index is used, and
    // either way an out-of-range value gives -1.
    int index = m_backButtonIndex.value_or(m_cancelButtonIndex);
    return index >= 0 && index < numberOfButtons() ? index : -1;
}

bool AlertView::goBack()
{
    const int index = backButtonIndex();
    if (!m_visible || index < 0)
        return false;
    // Takes the same path as a tap, so the delegate hears the click before the dismissal.
    buttonTapped(index);
    return true;
}

void AlertView::rebuildButtons()
{
    for (auto& button : m_buttons)
        button->removeFromSuperview();
    for (auto& separator : m_separators)
        separator->removeFromSuperview();
    m_buttons.clear();
    m_separators.clear();
    for (int index = 0; index < numberOfButtons(); ++index) {
        auto button = Button::make(Button::Type::System);
        button->setTitle(m_buttonTitles[static_cast<size_t>(index)]);
        button->titleLabel()->setFont(index == m_cancelButtonIndex ? Font::boldSystem(17) : Font::system(17));
        // The box is the button's superview and the alert the box's.
        button->addAction(ControlEvent::TouchUpInside, [index](Control& tapped) {
            auto box = tapped.superview();
            if (auto alert = std::dynamic_pointer_cast<AlertView>(box ? box->superview() : nullptr))
                alert->buttonTapped(index);
        });
        m_box->addSubview(button);
        m_buttons.push_back(button);
        auto separator = View::make();
        separator->setBackgroundColor(kSeparator);
        m_box->addSubview(separator);
        m_separators.push_back(separator);
    }
    setNeedsLayout();
}

std::vector<int> AlertView::displayOrder() const
{
    std::vector<int> order;
    // Two buttons with a cancel button put it first (left); any other count puts it last. E.g.
    // cancel 0 with three buttons gives [1, 2, 0].
    if (m_cancelButtonIndex >= 0 && numberOfButtons() == 2)
        order.push_back(m_cancelButtonIndex);
    for (int index = 0; index < numberOfButtons(); ++index)
        if (index != m_cancelButtonIndex)
            order.push_back(index);
    if (m_cancelButtonIndex >= 0 && numberOfButtons() != 2)
        order.push_back(m_cancelButtonIndex);
    return order;
}

void AlertView::layoutSubviews()
{
    double textWidth = kWidth - 2 * kPadding;
    double y = kTopPadding;
    for (auto& label : { m_titleLabel, m_messageLabel }) {
        if (label->text().empty()) {
            label->setFrame({});
            continue;
        }
        // The gap goes between title and message only when the title took space.
        if (label == m_messageLabel && y > kTopPadding)
            y += kMessageGap;
        double height = label->sizeThatFits({ textWidth, 0 }).height;
        label->setFrame({ kPadding, y, textWidth, height });
        y += height;
    }
    y += kTopPadding;
    bool sideBySide = numberOfButtons() == 2;
    auto order = displayOrder();
    for (size_t position = 0; position < order.size(); ++position) {
        auto& button = m_buttons[static_cast<size_t>(order[position])];
        auto& separator = m_separators[position];
        if (sideBySide) {
            double width = kWidth / 2;
            button->setFrame({ width * static_cast<double>(position), y, width, kButtonHeight });
            // Side by side, the first separator is the row's top line across the whole box and the
            // second a vertical line between the two halves.
            separator->setFrame(
                position == 0 ? Rect { 0, y, kWidth, kHairline } : Rect { width, y, kHairline, kButtonHeight });
        } else {
            double top = y + kButtonHeight * static_cast<double>(position);
            button->setFrame({ 0, top, kWidth, kButtonHeight });
            separator->setFrame({ 0, top, kWidth, kHairline });
        }
    }
    // E.g. a title only with three stacked buttons: height is 20 + title height + 20 + 3 × 44.
    double buttonsHeight = order.empty() ? 0 : kButtonHeight * static_cast<double>(sideBySide ? 1 : order.size());
    double height = y + buttonsHeight;
    const Rect& b = bounds();
    m_box->setBounds({ 0, 0, kWidth, height });
    m_box->setCenter({ b.midX(), b.midY() });
}

void AlertView::show()
{
    auto window = Application::shared().keyWindow();
    if (!window || m_visible)
        return;
    m_visible = true;
    setFrame(window->bounds());
    window->addSubview(shared_from_this());
    // Lays out first so the box starts from its final size and position.
    layoutIfNeeded();
    // The start state is set without animating; the block below then moves alpha from 0 to 1 and
    // the scale from 1.2 to normal over 0.2 s.
    View::performWithoutAnimation([&] {
        setAlpha(0);
        m_box->setTransform(AffineTransform::makeScale(kShowScale, kShowScale));
    });
    View::animate(kAnimationDuration, [&] {
        setAlpha(1);
        m_box->setTransform(AffineTransform());
    });
}

void AlertView::buttonTapped(int index)
{
    // Holds a reference so the alert outlives this call even if the delegate or the dismissal
    // drops the last other one.
    auto keep = shared_from_this();
    if (auto delegate = m_delegate.lock())
        delegate->alertViewClickedButtonAtIndex(*this, index);
    dismissWithClickedButtonIndex(index, true);
}

void AlertView::dismissWithClickedButtonIndex(int index, bool animated)
{
    if (!m_visible)
        return;
    // Cleared first so a second tap or dismiss during the fade does nothing.
    m_visible = false;
    auto self = std::static_pointer_cast<AlertView>(shared_from_this());
    // The captured pointer keeps the alert alive until removal; the flag is ignored, so the alert
    // is removed even when the fade is cut short.
    auto finish = [self, index](bool) {
        self->removeFromSuperview();
        if (auto delegate = self->m_delegate.lock())
            delegate->alertViewDidDismissWithButtonIndex(*self, index);
    };
    if (!animated) {
        finish(true);
        return;
    }
    View::animate(
        kAnimationDuration, [&] { setAlpha(0); }, finish);
}

} // namespace kit
