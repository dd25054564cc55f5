/*
 * Builds the dark disc once; placing adds the overlay to the host and positions the disc from the
 * host's bounds. The host is held weakly, so the overlay does not keep it alive.
 */
#include "src/playback/DiscOverlay.h"

DiscOverlay::DiscOverlay()
    : m_borderView(kit::View::make())
{
    m_borderView->setBackgroundColor(kit::Color::blackColor().withAlpha(kDiscAlpha));
    // A corner radius of half the side, with clipping, makes the square a circle.
    m_borderView->layer().setCornerRadius(kDiscSize / 2);
    m_borderView->setClipsToBounds(true);
    addSubview(m_borderView);
}

void DiscOverlay::placeOn(kit::View& host)
{
    m_originalView = host.weak_from_this();
    setFrame({});
    setClipsToBounds(false);
    host.addSubview(shared_from_this());
    centreOn(host);
}

void DiscOverlay::centreOn(const kit::View& host)
{
    const auto& bounds = host.bounds();
    // For a 320 by 480 host the disc's top-left is at 115, 200: centred across, with its top 40
    // points above the host's middle.
    m_borderView->setFrame({ bounds.width() / 2 - kDiscSize / 2, bounds.height() / 2 - 40, kDiscSize, kDiscSize });
}
