/*
 * Builds the disc's contents once: a 30-point picture centred across the disc, 15 points from its
 * top, with a centred 60-point-wide white label 10 points below it. make places the panel on the
 * host, then sets the picture.
 */
#include "src/playback/progressView.h"

std::shared_ptr<progressView> progressView::make(kit::View& host, const kit::Image& image)
{
    auto panel = std::make_shared<progressView>();
    panel->placeOn(host);
    panel->m_imageView->setImage(image);
    return panel;
}

progressView::progressView()
    : m_imageView(kit::ImageView::make())
    , m_label(kit::Label::make())
{
    double discWidth = kDiscSize;
    // Both frames are centred on half the disc width.
    m_imageView->setFrame({ discWidth / 2 - 15, 15, 30, 30 });
    m_label->setFrame({ discWidth / 2 - 30, m_imageView->frame().maxY() + 10, 60, 20 });
    m_label->setFont(kit::Font::system(13));
    m_label->setTextColor(kit::Color::whiteColor());
    m_label->setTextAlignment(kit::TextAlignment::Center);
    m_label->setText("00:00:00");
    borderView()->addSubview(m_imageView);
    borderView()->addSubview(m_label);
}
