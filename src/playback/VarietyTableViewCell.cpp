/*
 * Builds the row once: a 14-point label with a one-point grey border in the content view, laid out
 * on every pass 10 points in from the sides and 2 from top and bottom.
 */
#include "src/playback/VarietyTableViewCell.h"

#include "src/playback/PlaybackColors.h"

VarietyTableViewCell::VarietyTableViewCell()
    : kit::TableViewCell(Style::Default, kReuseIdentifier)
    , m_name(kit::Label::make())
{
    m_name->setFont(kit::Font::system(14));
    m_name->setClipsToBounds(true);
    m_name->layer().setBorderWidth(1);
    m_name->layer().setBorderColor(PlaybackColors::borderGrey());
    contentView()->addSubview(m_name);
}

void VarietyTableViewCell::layoutSubviews()
{
    kit::TableViewCell::layoutSubviews();
    m_name->setFrame(contentView()->bounds().insetBy(10, 2));
}
