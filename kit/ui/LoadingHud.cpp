/*
 * Builds a clear overlay that covers a view, with a dark rounded box holding a large white
 * spinner. show makes a new overlay the size of the view's bounds, starts the spinner and can fade
 * it in. hide looks among the view's direct subviews for overlays that are not yet hiding and
 * dismisses the last one found. dismiss marks the overlay as hiding at once and holds a strong
 * reference to itself until its fade-out finishes and removes it.
 */
#include "kit/ui/LoadingHud.h"

#include "kit/ui/ActivityIndicatorView.h"

namespace kit {

namespace {

const Color kBoxColor = Color::grayLevel(0, 0.8);

} // namespace

LoadingHud::LoadingHud()
    : m_box(View::make({ 0, 0, kBoxSize, kBoxSize }))
    , m_spinner(ActivityIndicatorView::make(ActivityIndicatorView::Style::WhiteLarge))
{
    // Flexible width and height keep the overlay covering the view as the view resizes.
    setAutoresizingMask(AutoresizingMask::FlexibleWidth | AutoresizingMask::FlexibleHeight);
    m_box->setBackgroundColor(kBoxColor);
    m_box->layer().setCornerRadius(kCornerRadius);
    m_box->addSubview(m_spinner);
    addSubview(m_box);
}

std::shared_ptr<LoadingHud> LoadingHud::show(View& view, bool animated)
{
    auto hud = std::make_shared<LoadingHud>();
    hud->setFrame(view.bounds());
    view.addSubview(hud);
    hud->m_spinner->startAnimating();
    // Lays the box out now, so it is already centred when the fade starts and only alpha changes
    // inside the animation.
    hud->layoutIfNeeded();
    if (animated) {
        // Alpha is set to 0 outside any animation, so the fade starts from clear.
        View::performWithoutAnimation([&] { hud->setAlpha(0); });
        View::animate(kAnimationDuration, [&] { hud->setAlpha(1); });
    }
    return hud;
}

bool LoadingHud::hide(View& view, bool animated)
{
    auto indicators = indicatorsOn(view);
    if (indicators.empty())
        return false;
    // The last match in subview order is dismissed. Overlays already hiding were filtered out, so
    // a second hide reaches the one before it.
    indicators.back()->dismiss(animated);
    return true;
}

std::vector<std::shared_ptr<LoadingHud>> LoadingHud::indicatorsOn(const View& view)
{
    std::vector<std::shared_ptr<LoadingHud>> found;
    for (auto& subview : view.subviews())
        if (auto hud = std::dynamic_pointer_cast<LoadingHud>(subview); hud && !hud->m_hiding)
            found.push_back(hud);
    return found;
}

void LoadingHud::dismiss(bool animated)
{
    // This is set before the fade, so indicatorsOn and hide skip this overlay during its fade-out.
    m_hiding = true;
    // The completion holds this shared pointer, so the overlay outlives its superview's reference
    // until removeFromSuperview runs.
    auto self = std::static_pointer_cast<LoadingHud>(shared_from_this());
    auto finish = [self](bool) {
        self->m_spinner->stopAnimating();
        self->removeFromSuperview();
    };
    // Without animation, the same finish runs at once. Its bool argument is ignored either way.
    if (!animated)
        return finish(true);
    View::animate(
        kAnimationDuration, [&] { setAlpha(0); }, finish);
}

void LoadingHud::layoutSubviews()
{
    const Rect& b = bounds();
    m_box->setCenter({ b.midX(), b.midY() });
    // The spinner is a subview of the box, so it is centred in the box's own coordinates: (40, 40)
    // for an 80-point box.
    m_spinner->setCenter({ kBoxSize / 2, kBoxSize / 2 });
}

} // namespace kit
