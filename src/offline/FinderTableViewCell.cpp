/*
 * Builds a disclosure row with a rounded backing panel, a poster and three text labels. All of
 * them are added to the content view once, in the constructor, and placed at fixed positions each
 * time the cell lays out.
 */
#include "src/offline/FinderTableViewCell.h"

#include "src/widgets/CellParts.h"
#include "src/widgets/ShellColors.h"

FinderTableViewCell::FinderTableViewCell()
    : kit::TableViewCell(Style::Default, kReuseIdentifier)
    , m_backview(CellParts::roundedPanel())
    , m_pictureImageView(CellParts::roundedPicture(kit::ContentMode::ScaleToFill))
    , m_nameLabel(CellParts::label(kit::Font::system(15), kit::Color::blackColor()))
    , m_numLabel(CellParts::label(kit::Font::system(13), ShellColors::offlineText()))
    , m_finderSizeLabel(CellParts::label(kit::Font::system(13), ShellColors::accent()))
{
    setSelectionStyle(SelectionStyle::None);
    setAccessoryType(AccessoryType::DisclosureIndicator);
    contentView()->addSubview(m_backview);
    contentView()->addSubview(m_pictureImageView);
    contentView()->addSubview(m_nameLabel);
    contentView()->addSubview(m_numLabel);
    contentView()->addSubview(m_finderSizeLabel);
}

void FinderTableViewCell::layoutSubviews()
{
    kit::TableViewCell::layoutSubviews();
    const kit::Rect area = contentView()->bounds();
    const double width = area.width();
    // The panel is inset 8 points at the sides and 5 at top and bottom; for a content width of 375
    // it is 359 wide and 10 shorter than the row.
    m_backview->setFrame({ 8, 5, width - 16, area.height() - 10 });
    m_pictureImageView->setFrame({ 16, 13, 112, 80 });
    const double textX = 138;
    // The text column starts right of the 112-point poster; at width 375 it is 375 − 138 − 20 =
    // 217 points wide.
    const double textWidth = width - textX - 20;
    m_nameLabel->setFrame({ textX, 18, textWidth, 20 });
    m_numLabel->setFrame({ textX, 44, textWidth, 18 });
    m_finderSizeLabel->setFrame({ textX, 68, textWidth, 18 });
}
