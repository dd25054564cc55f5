/*
 * Builds the switch row and places the switch 15 points from the right edge, centred vertically,
 * with the label filling the space to its left.
 */
#include "src/personal/SetTableViewCell.h"

#include "kit/ui/Font.h"

SetTableViewCell::SetTableViewCell()
    : m_text(kit::Label::make())
    , m_switchBtn(kit::Switch::make())
{
    setSelectionStyle(SelectionStyle::None);
    m_text->setFont(kit::Font::system(16));
    contentView()->addSubview(m_text);
    contentView()->addSubview(m_switchBtn);
}

void SetTableViewCell::layoutSubviews()
{
    kit::TableViewCell::layoutSubviews();
    const kit::Rect area = contentView()->bounds();
    const kit::Size switchSize = kit::Switch::kSize;
    // The label starts at 15 and is switchX minus 25 wide, so it stops 10 points short of the
    // switch.
    const double switchX = area.width() - 15 - switchSize.width;
    m_switchBtn->setFrame({ switchX, (area.height() - switchSize.height) / 2, switchSize.width, switchSize.height });
    m_text->setFrame({ 15, 0, switchX - 25, area.height() });
}
