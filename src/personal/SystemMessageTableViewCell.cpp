#include "src/personal/SystemMessageTableViewCell.h"

#include "kit/ui/Color.h"
#include "kit/ui/Font.h"
#include "kit/ui/Screen.h"
#include "src/widgets/ShellColors.h"

SystemMessageTableViewCell::SystemMessageTableViewCell()
    : kit::TableViewCell(Style::Subtitle, kIdentifier)
{
    // A new row is as wide as the screen until its table lays it out, so its dot, placed when it is
    // made, lands where it would on a laid-out row.
    setFrame({ 0, 0, kit::Screen::main().bounds().width(), 60 });
    setAccessoryType(AccessoryType::DisclosureIndicator);
    detailTextLabel()->setFont(kit::Font::system(14));
    detailTextLabel()->setTextColor(ShellColors::messageText());
}

void SystemMessageTableViewCell::setUnread(bool unread)
{
    if (!unread) {
        if (m_dot)
            m_dot->removeFromSuperview();
        m_dot.reset();
        return;
    }
    if (m_dot)
        return;
    m_dot = kit::View::make({ bounds().width() * 7 / 8, kDotTop, kDotSize, kDotSize });
    m_dot->setBackgroundColor(kit::Color::redColor());
    m_dot->layer().setCornerRadius(kDotSize / 2);
    addSubview(m_dot);
}
