/*
 * Builds the fake search box once, in the constructor, from the given frame. A rounded container
 * filling the frame holds a background strip, an input-disabled text field and the magnifier icon,
 * all laid out from the frame's width and height.
 */
#include "src/widgets/KSBsearchBtn.h"

#include "src/widgets/ShellColors.h"

std::shared_ptr<KSBsearchBtn> KSBsearchBtn::make(const kit::Rect& frame)
{
    return std::make_shared<KSBsearchBtn>(frame);
}

KSBsearchBtn::KSBsearchBtn(const kit::Rect& frame)
    : View(frame)
{
    const double w = frame.width();
    const double h = frame.height();
    const auto background = ShellColors::searchBox();

    auto container = View::make({ 0, 0, w, h });
    container->layer().setCornerRadius(kCornerRadius);
    container->setClipsToBounds(true);
    container->setBackgroundColor(background);

    // The strip paints the 27 points left of the field, where the icon sits.
    auto strip = View::make({ 0, 0, kMagnifierStripWidth, h });
    strip->setBackgroundColor(background);

    // E.g. a 150 × 30 frame gives a field from x 27, 150 − 27 − 15 = 108 wide, leaving half the
    // height free on the right.
    m_field = kit::TextField::make({ kMagnifierStripWidth, 0, w - kMagnifierStripWidth - h / 2, h });
    // Disabled so taps go to the page's recogniser instead of raising a keyboard.
    m_field->setUserInteractionEnabled(false);
    m_field->setTextColor(kit::Color::rgb(240, 240, 240));
    m_field->setPlaceholder("搜索");
    m_field->setFont(kit::Font::system(14));

    // A square half the height, centred vertically: 15 × 15 at (7, 7.5) for a 30-point frame,
    // inside the 27-point strip.
    m_vi = kit::ImageView::make({ 7, h / 4, h / 2, h / 2 });
    m_vi->setImage(kit::Image::named("搜索-图标"));

    container->addSubview(strip);
    container->addSubview(m_field);
    container->addSubview(m_vi);
    addSubview(container);
}
