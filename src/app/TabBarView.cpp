/*
 * The custom tab bar. Buttons are added one per tab up to barNumber, each tagged with its index
 * and placed at index times the equal width. A touch-down on a button runs buttonClick, which
 * reports the previous and new tags to the delegate and then moves the selected mark.
 */
#include "src/app/TabBarView.h"

#include "src/store/AppDefaults.h"

std::shared_ptr<TabBarView> TabBarView::make(const kit::Rect& frame)
{
    return std::make_shared<TabBarView>(frame);
}

TabBarView::TabBarView(const kit::Rect& frame)
    : View(frame)
    , m_barNumber(AppDefaults::isDownloadEnabled() ? 3 : 2)
{
}

void TabBarView::createBarButtonWithItem(std::shared_ptr<kit::TabBarItem> item)
{
    // Items beyond barNumber are dropped.
    if (m_btnNumber >= m_barNumber)
        return;
    auto button = tabbutton::make();
    button->setItem(std::move(item));
    std::weak_ptr<kit::View> weak = weak_from_this();
    button->addAction(kit::ControlEvent::TouchDown, [weak](kit::Control& control) {
        if (auto self = std::static_pointer_cast<TabBarView>(weak.lock()))
            self->buttonClick(static_cast<tabbutton&>(control));
    });
    addSubview(button);
    button->setTag(static_cast<int>(m_btnNumber));
    // The first button is selected before its frame is set, and the delegate hears from kNoButton
    // to 0.
    if (m_btnNumber == 0)
        buttonClick(*button);
    // Example: a width of 375 with 3 buttons gives 125 each, so button 2 sits at x 250.
    double width = bounds().width() / m_barNumber;
    button->setFrame({ width * static_cast<double>(m_btnNumber), 0, width, bounds().height() });
    ++m_btnNumber;
}

void TabBarView::buttonClick(tabbutton& button)
{
    auto delegate = m_delegate.lock();
    if (delegate && delegate->answers(TabBarViewDelegate::Operation::DidSelectButton)) {
        // The delegate is told before the selected mark moves, so selectedButton() still names the
        // old button during the callback.
        std::size_t from = m_selectedButton ? static_cast<std::size_t>(m_selectedButton->tag()) : kNoButton;
        delegate->tabBarDidSelectButtonFromTo(*this, from, static_cast<std::size_t>(button.tag()));
    }
    if (m_selectedButton)
        m_selectedButton->setSelected(false);
    button.setSelected(true);
    m_selectedButton = std::static_pointer_cast<tabbutton>(button.shared_from_this());
}
