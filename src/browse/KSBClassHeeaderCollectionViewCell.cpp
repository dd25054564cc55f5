/*
 * Lays out a category card from the main screen's width when the cell is made, then fills it for
 * each category. setCategory loads the icon through UIImageViewKSB with an empty placeholder and
 * sets the name, and prepareForReuse clears the image.
 */
#include "src/browse/KSBClassHeeaderCollectionViewCell.h"

#include "kit/ui/Screen.h"
#include "src/widgets/ShellColors.h"
#include "src/widgets/UIImageViewKSB.h"

KSBClassHeeaderCollectionViewCell::KSBClassHeeaderCollectionViewCell()
{
    const double width = kit::Screen::main().bounds().width();
    setBackgroundColor(ShellColors::pageBackground());
    // On a 320-point screen the card is about 95.3 × 92 points, placed at (5, 10).
    const double cardWidth = (width - 34) / 3;
    const double cardHeight = (width - 44) / 3;
    m_view = kit::View::make({ 5, 10, cardWidth, cardHeight });
    m_view->setBackgroundColor(kit::Color::whiteColor());
    contentView()->addSubview(m_view);

    // The icon's left edge is at a third of the card's height, its width is a third of the card's
    // width, and its top is a sixth of the way down; the title starts halfway down.
    m_imageview = kit::ImageView::make({ cardHeight / 3, cardHeight / 6, cardWidth / 3, cardHeight / 3 });
    m_imageview->setContentMode(kit::ContentMode::AspectFit);
    m_imageview->setClipsToBounds(true);
    m_view->addSubview(m_imageview);

    m_titlie = kit::Label::make({ 0, cardHeight / 2, cardWidth, cardHeight / 3 });
    m_titlie->setFont(kit::Font::system(16));
    m_titlie->setTextAlignment(kit::TextAlignment::Center);
    m_view->addSubview(m_titlie);
}

void KSBClassHeeaderCollectionViewCell::setCategory(const kit::Value& category)
{
    UIImageViewKSB::setKsbImageWithURL(m_imageview, category["Icon"], kit::Image {});
    m_titlie->setText(category["Name"].stringValue());
}

void KSBClassHeeaderCollectionViewCell::prepareForReuse()
{
    CollectionViewCell::prepareForReuse();
    m_imageview->setImage(kit::Image {});
}
