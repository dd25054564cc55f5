/*
 * Builds the term cell: a white cell with a centred, dark grey, 14-point label that fills the
 * content view less 5 points at each side, set again on every layout.
 */
#include "src/browse/SearchTermCell.h"

SearchTermCell::SearchTermCell()
    : m_title(kit::Label::make())
{
    setBackgroundColor(kit::Color::whiteColor());
    m_title->setFont(kit::Font::system(14));
    m_title->setTextColor(kit::Color::darkGrayColor());
    m_title->setTextAlignment(kit::TextAlignment::Center);
    contentView()->addSubview(m_title);
}

void SearchTermCell::layoutSubviews()
{
    kit::CollectionViewCell::layoutSubviews();
    m_title->setFrame(contentView()->bounds().insetBy(5, 0));
}
