/*
 * Builds and lays out one grid cell of the personal page. The constructor makes and styles the
 * picture, the title and the unread dot once, and layoutSubviews places them from the content
 * view's bounds on every layout pass. The dot starts hidden; showing it is up to whoever fills the
 * cell.
 */
#include "src/personal/MineCollectionViewCell.h"

#include "kit/ui/Color.h"
#include "kit/ui/Font.h"

namespace {

constexpr double kImageSide = 44;
constexpr double kTitleHeight = 20;
constexpr double kGap = 8;

} // namespace

MineCollectionViewCell::MineCollectionViewCell()
    : m_imageview(kit::ImageView::make())
    , m_title(kit::Label::make())
    , m_pageView(kit::View::make())
{
    contentView()->setBackgroundColor(kit::Color::whiteColor());
    contentView()->layer().setCornerRadius(4);
    m_imageview->setContentMode(kit::ContentMode::AspectFit);
    m_title->setFont(kit::Font::system(14));
    m_title->setTextColor(kit::Color::rgb(51, 51, 51));
    m_title->setTextAlignment(kit::TextAlignment::Center);
    m_pageView->setBackgroundColor(kit::Color::redColor());
    m_pageView->layer().setCornerRadius(kDotSize / 2);
    m_pageView->setClipsToBounds(true);
    m_pageView->setHidden(true);
    contentView()->addSubview(m_imageview);
    contentView()->addSubview(m_title);
    contentView()->addSubview(m_pageView);
}

void MineCollectionViewCell::layoutSubviews()
{
    kit::CollectionViewCell::layoutSubviews();
    const kit::Rect area = contentView()->bounds();
    // Centres the picture, gap and title as one stack: in a cell 100 points high, top is (100 - 44
    // - 8 - 20) / 2 = 14, so the title starts at 14 + 44 + 8 = 66.
    const double top = (area.height() - kImageSide - kGap - kTitleHeight) / 2;
    m_imageview->setFrame({ (area.width() - kImageSide) / 2, top, kImageSide, kImageSide });
    m_title->setFrame({ 0, top + kImageSide + kGap, area.width(), kTitleHeight });
    m_pageView->setFrame({ area.width() - kDotSize - 8, 8, kDotSize, kDotSize });
}
