#include "src/offline/FinderTableViewCell.h"

namespace {

std::shared_ptr<kit::Label> makeLabel(double fontSize, const kit::Color& color)
{
    auto label = kit::Label::make();
    label->setFont(kit::Font::system(fontSize));
    label->setTextColor(color);
    return label;
}

} // namespace

std::shared_ptr<FinderTableViewCell> FinderTableViewCell::make()
{
    return std::make_shared<FinderTableViewCell>();
}

FinderTableViewCell::FinderTableViewCell()
    : kit::TableViewCell(Style::Default, kReuseIdentifier)
    , m_backview(kit::View::make())
    , m_pictureImageView(kit::ImageView::make())
    , m_nameLabel(makeLabel(15, kit::Color::blackColor()))
    , m_numLabel(makeLabel(13, kit::Color::rgb(144, 144, 144)))
    , m_finderSizeLabel(makeLabel(13, kit::Color::rgb(0, 161, 141)))
{
    setSelectionStyle(SelectionStyle::None);
    setAccessoryType(AccessoryType::DisclosureIndicator);
    m_backview->setBackgroundColor(kit::Color::rgb(248, 248, 248));
    m_backview->layer().setCornerRadius(8);
    m_backview->setClipsToBounds(true);
    m_pictureImageView->layer().setCornerRadius(8);
    m_pictureImageView->setClipsToBounds(true);
    m_pictureImageView->setContentMode(kit::ContentMode::ScaleToFill);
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
    m_backview->setFrame({ 8, 5, width - 16, area.height() - 10 });
    m_pictureImageView->setFrame({ 16, 13, 112, 80 });
    const double textX = 138;
    const double textWidth = width - textX - 20;
    m_nameLabel->setFrame({ textX, 18, textWidth, 20 });
    m_numLabel->setFrame({ textX, 44, textWidth, 18 });
    m_finderSizeLabel->setFrame({ textX, 68, textWidth, 18 });
}
