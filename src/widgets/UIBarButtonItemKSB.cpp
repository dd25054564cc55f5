/*
 * Builds the back bar item: a 50 × 44 system button with the back image and "返回" in white at 18
 * points, wrapped as a bar item.
 */
#include "src/widgets/UIBarButtonItemKSB.h"

#include "kit/ui/Button.h"

namespace UIBarButtonItemKSB {

std::shared_ptr<kit::BarButtonItem> itemOfBack(std::function<void()> action)
{
    auto button = kit::Button::make(kit::Button::Type::System, { 0, 0, 50, 44 });
    // The action is moved into the handler, which ignores the sending control.
    button->addAction(kit::ControlEvent::TouchUpInside, [action = std::move(action)](kit::Control&) { action(); });
    button->setTitleColor(kit::Color::whiteColor(), kit::ControlState::Normal);
    button->setImage(kit::Image::named("搜索-结果-返回按钮"), kit::ControlState::Normal);
    button->setTitle("返回", kit::ControlState::Normal);
    button->titleLabel()->setFont(kit::Font::system(18));
    button->setImageEdgeInsets({ 0, -10, 0, 8 });
    button->setTitleEdgeInsets({ 0, -10, -2, 0 });
    return kit::BarButtonItem::make(button);
}

} // namespace UIBarButtonItemKSB
