/*
 * Builds a channel-table row once, at construction, for a given width: a black view holding a
 * centred number, a thin white rule, and two stacked 14-point labels.
 */
#include "src/live/LiveListSecondTableViewCell.h"

namespace {

std::shared_ptr<kit::Label> makeWhiteLabel(const kit::Rect& frame)
{
    auto label = kit::Label::make(frame);
    label->setTextColor(kit::Color::whiteColor());
    return label;
}

} // namespace

std::shared_ptr<LiveListSecondTableViewCell> LiveListSecondTableViewCell::make(double width)
{
    return std::make_shared<LiveListSecondTableViewCell>(width);
}

LiveListSecondTableViewCell::LiveListSecondTableViewCell(double width)
    : kit::TableViewCell(Style::Default, kReuseIdentifier)
{
    setFrame({ 0, 0, width, kRowHeight });
    setSelectionStyle(SelectionStyle::None);

    m_view = kit::View::make(frame());
    m_view->setBackgroundColor(kit::Color::blackColor());

    // The number column takes a tenth of the width: at 320 points it is 32 wide.
    m_numberLabel = makeWhiteLabel({ 0, 0, width / 10, kRowHeight });
    m_numberLabel->setTextAlignment(kit::TextAlignment::Center);

    m_lineView = kit::View::make({ m_numberLabel->frame().maxX() + 2, 2, 2, 40 });
    m_lineView->setBackgroundColor(kit::Color::whiteColor());

    const double textX = m_lineView->frame().maxX() + 5;
    // The labels start 5 points past the rule and stop 10 short of the right edge: at width 320
    // the rule ends at 36, so the labels run from x 41 and are 269 wide.
    const double textWidth = width - m_lineView->frame().maxX() - 15;
    m_channelName = makeWhiteLabel({ textX, 2, textWidth, 18 });
    m_channelName->setFont(kit::Font::named("Arial", 14));
    m_progName = makeWhiteLabel({ textX, 24, textWidth, 18 });
    m_progName->setFont(kit::Font::named("Arial", 14));

    m_view->addSubview(m_numberLabel);
    m_view->addSubview(m_lineView);
    m_view->addSubview(m_channelName);
    m_view->addSubview(m_progName);
    contentView()->addSubview(m_view);
}
