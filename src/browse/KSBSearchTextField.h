#pragma once

#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/TextField.h"
#include "kit/ui/View.h"
#include "src/browse/KSBSearchTextFieldDelegate.h"

#include <memory>

// The search page's box: a rounded green field with a magnifier, white text and a clear button
// that shows while there is text. Every editing event, the return key and the clear button go to
// its delegate; without one, the return key is refused. The clear button leaves the keyboard in
// the box, taking it back if it had gone, so the next term can be typed at once. Main thread only.
class KSBSearchTextField : public kit::View, public kit::TextFieldDelegate {
public:
    static std::shared_ptr<KSBSearchTextField> make(const kit::Rect& frame);
    explicit KSBSearchTextField(const kit::Rect& frame);

    const std::shared_ptr<kit::ImageView>& vi() const { return m_vi; }
    const std::shared_ptr<kit::Button>& clearBtn() const { return m_clearBtn; }
    const std::shared_ptr<kit::TextField>& Field() const { return m_field; }

    std::shared_ptr<KSBSearchTextFieldDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<KSBSearchTextFieldDelegate> delegate) { m_delegate = std::move(delegate); }

    // kit::TextFieldDelegate
    bool textFieldShouldReturn(kit::TextField& field) override;

    static constexpr double kCornerRadius = 5;
    static constexpr double kPadWidth = 40;

private:
    void submitViews(double width, double height);
    void connect();
    void SearchValueChanged(kit::TextField& field);
    void clearclick(kit::Button& button);

    std::shared_ptr<kit::ImageView> m_vi;
    std::shared_ptr<kit::Button> m_clearBtn;
    std::shared_ptr<kit::TextField> m_field;
    std::weak_ptr<KSBSearchTextFieldDelegate> m_delegate;
    // While the clear button gives the field the keyboard back: the delegate hears of the clear,
    // not of the editing that begins with it.
    bool m_refocusing { false };
};
