/*
 * Makes the cell's one button at construction, with its thin grey border, small corner radius and
 * white 13-point title, and keeps it filling the content view on each layout. Nothing here sets
 * the button's title, background or image.
 */
#include "src/playback/CollectionViewCell.h"

#include "src/playback/PlaybackColors.h"

std::shared_ptr<CollectionViewCell> CollectionViewCell::make(const kit::Rect& frame)
{
    return std::make_shared<CollectionViewCell>(frame);
}

CollectionViewCell::CollectionViewCell(const kit::Rect& frame)
    : kit::CollectionViewCell(frame)
    , m_selectBtn(kit::Button::make(kit::Button::Type::Custom))
{
    // The collection view's selection takes the taps, not the button.
    m_selectBtn->setUserInteractionEnabled(false);
    // Clipping keeps the button's background and image inside its rounded corners.
    m_selectBtn->setClipsToBounds(true);
    m_selectBtn->layer().setBorderWidth(0.5);
    m_selectBtn->layer().setBorderColor(PlaybackColors::lightBorderGrey());
    m_selectBtn->layer().setCornerRadius(2);
    m_selectBtn->setTitleColor(kit::Color::whiteColor());
    m_selectBtn->titleLabel()->setFont(kit::Font::system(13));
    contentView()->addSubview(m_selectBtn);
}

void CollectionViewCell::layoutSubviews()
{
    kit::CollectionViewCell::layoutSubviews();
    // The button is fitted to the content view on every layout, so it follows the item size the
    // flow layout gives.
    m_selectBtn->setFrame(contentView()->bounds());
}
