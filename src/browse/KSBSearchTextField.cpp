#include "src/browse/KSBSearchTextField.h"

#include "src/widgets/ShellColors.h"
#include "src/widgets/WeakCall.h"

std::shared_ptr<KSBSearchTextField> KSBSearchTextField::make(const kit::Rect& frame)
{
    auto box = std::make_shared<KSBSearchTextField>(frame);
    box->connect();
    return box;
}

KSBSearchTextField::KSBSearchTextField(const kit::Rect& frame)
    : kit::View(frame)
{
    submitViews(frame.width(), frame.height());
}

void KSBSearchTextField::submitViews(double width, double height)
{
    auto background = kit::View::make({ 0, 0, width, height });
    background->setBackgroundColor(ShellColors::searchBox());
    background->layer().setCornerRadius(kCornerRadius);
    background->setClipsToBounds(true);

    auto pad = kit::View::make({ 0, 0, kPadWidth, height });
    pad->setBackgroundColor(ShellColors::searchBox());

    m_field = kit::TextField::make({ kPadWidth, 0, width - 65, height });
    m_field->setTextColor(kit::Color::whiteColor());
    m_field->setFont(kit::Font::system(14));
    m_field->setReturnKeyType(kit::TextField::ReturnKeyType::Search);
    m_field->setPlaceholderColor(kit::Color::whiteColor());

    m_vi = kit::ImageView::make({ 10, 7.5, 20, 20 });
    m_vi->setImage(kit::Image::named("搜索-图标"));
    m_vi->setContentMode(kit::ContentMode::AspectFit);

    m_clearBtn = kit::Button::make(kit::Button::Type::Custom, { width - 30, 2.5, 30, 30 });
    m_clearBtn->setImage(kit::Image::named("搜索-清除按钮"));
    m_clearBtn->setHidden(true);

    background->addSubview(pad);
    background->addSubview(m_field);
    background->addSubview(m_vi);
    background->addSubview(m_clearBtn);
    addSubview(background);
}

// The box listens to its own parts once it is shared, so no handler outlives it.
void KSBSearchTextField::connect()
{
    auto self = sharedFrom(this);
    std::weak_ptr<KSBSearchTextField> weak = self;
    m_field->setDelegate(std::static_pointer_cast<kit::TextFieldDelegate>(self));
    m_field->addAction(kit::ControlEvent::AllEditingEvents, [weak](kit::Control& control) {
        if (auto box = weak.lock())
            box->SearchValueChanged(static_cast<kit::TextField&>(control));
    });
    m_clearBtn->addAction(kit::ControlEvent::TouchUpInside, [weak](kit::Control& control) {
        if (auto box = weak.lock())
            box->clearclick(static_cast<kit::Button&>(control));
    });
}

void KSBSearchTextField::SearchValueChanged(kit::TextField& field)
{
    m_clearBtn->setHidden(field.text().empty());
    if (m_refocusing)
        return;
    if (auto target = delegate())
        target->KSBSearchFieldSearchValueChanged(*this, field);
}

bool KSBSearchTextField::textFieldShouldReturn(kit::TextField& field)
{
    auto target = delegate();
    return target && target->KSBSearchFieldTextFieldShouldReturn(*this, field);
}

// Setting the text from code raises no editing event: the delegate hears of it only here. A
// field whose keyboard a search took down takes it again, as a text field does after its own
// clear button: otherwise what is typed next would go nowhere.
void KSBSearchTextField::clearclick(kit::Button& button)
{
    m_field->setText("");
    m_clearBtn->setHidden(true);
    if (!m_field->isFirstResponder()) {
        m_refocusing = true;
        m_field->becomeFirstResponder();
        m_refocusing = false;
    }
    if (auto target = delegate())
        target->KSBSearchFieldClearClik(*this, button);
}
