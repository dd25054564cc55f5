#pragma once

#include "kit/ui/TabBarItem.h"
#include "kit/ui/View.h"
#include "src/app/TabBarViewDelegate.h"
#include "src/app/tabbutton.h"

#include <cstdint>
#include <memory>

// The custom tab bar laid over the tab bar controller's own: one tabbutton per tab page, side by
// side in equal widths, the first pressed at once. A button acts on touch-down, before the finger
// lifts, and tells the delegate which button was selected before and which now.
class TabBarView : public kit::View {
public:
    static std::shared_ptr<TabBarView> make(const kit::Rect& frame = {});
    // The number of buttons follows the stored "IOSDownLoad": 3 when it is stored and not "0".
    explicit TabBarView(const kit::Rect& frame = {});

    std::int32_t barNumber() const { return m_barNumber; }
    std::int64_t btnNumber() const { return m_btnNumber; }
    const std::shared_ptr<tabbutton>& selectedButton() const { return m_selectedButton; }

    std::shared_ptr<TabBarViewDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<TabBarViewDelegate> delegate) { m_delegate = std::move(delegate); }

    // Adds the button of the next tab; ignored once barNumber buttons are made.
    void createBarButtonWithItem(std::shared_ptr<kit::TabBarItem> item);
    // The action of every button; pressing the selected one again repeats the selection.
    void buttonClick(tabbutton& button);

    // The value of "from" when no button was selected yet.
    static constexpr std::size_t kNoButton = static_cast<std::size_t>(-1);

private:
    std::int32_t m_barNumber { 2 };
    std::weak_ptr<TabBarViewDelegate> m_delegate;
    std::int64_t m_btnNumber { 0 };
    std::shared_ptr<tabbutton> m_selectedButton;
};
