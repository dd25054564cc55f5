#pragma once

#include "kit/ui/AlertViewDelegate.h"
#include "kit/ui/View.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kit {

class Button;
class Label;

// A modal message: a title, an optional message and buttons in a white box in the middle of
// the key window, over a dimming layer that takes every touch beneath it. The cancel button, when
// there is one, has index 0 and the others follow from 1 (from 0 without a cancel button). Two
// buttons sit side by side, the cancel button on the left; otherwise they are stacked, the
// cancel button last. A tap tells the delegate the index and dismisses the alert.
class AlertView : public View {
public:
    static std::shared_ptr<AlertView> make(std::string title, std::string message = {},
        std::string cancelButtonTitle = {}, std::vector<std::string> otherButtonTitles = {});
    AlertView();

    const std::string& title() const;
    void setTitle(std::string title);
    const std::string& message() const;
    void setMessage(std::string message);

    // Adds a button after the others; returns its index.
    int addButtonWithTitle(std::string title);
    int numberOfButtons() const { return static_cast<int>(m_buttonTitles.size()); }
    // Empty for an index out of range.
    std::string buttonTitleAtIndex(int index) const;
    // -1 when there is none.
    int cancelButtonIndex() const { return m_cancelButtonIndex; }
    int firstOtherButtonIndex() const;
    // The button the back key (Escape) taps while the alert shows: the cancel button unless set to
    // another; -1 (or no such button): none, and the key does nothing. An alert whose cancel
    // button says yes sets the one that says no.
    int backButtonIndex() const;
    void setBackButtonIndex(int index) { m_backButtonIndex = index; }

    void setDelegate(std::weak_ptr<AlertViewDelegate> delegate) { m_delegate = std::move(delegate); }
    std::shared_ptr<AlertViewDelegate> delegate() const { return m_delegate.lock(); }

    // Over everything in the key window; nothing when there is no window.
    void show();
    bool isVisible() const { return m_visible; }
    // As if the button had been tapped, without telling the delegate of the tap itself.
    void dismissWithClickedButtonIndex(int index, bool animated);

    static constexpr double kWidth = 270;
    static constexpr double kButtonHeight = 44;
    static constexpr double kAnimationDuration = 0.2;

    // The back key: the back button's tap. Without one nothing goes back, and the alert, covering
    // the window, still keeps the key from the pages beneath (Window::goBack).
    bool goBack() override;

protected:
    void layoutSubviews() override;

private:
    void rebuildButtons();
    void buttonTapped(int index);
    // Buttons in the order they are shown, top to bottom or left to right.
    std::vector<int> displayOrder() const;

    std::vector<std::string> m_buttonTitles;
    int m_cancelButtonIndex { -1 };
    std::optional<int> m_backButtonIndex;
    std::weak_ptr<AlertViewDelegate> m_delegate;
    std::shared_ptr<View> m_box;
    std::shared_ptr<Label> m_titleLabel;
    std::shared_ptr<Label> m_messageLabel;
    std::vector<std::shared_ptr<Button>> m_buttons;
    std::vector<std::shared_ptr<View>> m_separators;
    bool m_visible { false };
};

} // namespace kit
