/*
 * Keeps at most one buffering ring current through a class-level weak slot, and the static
 * operations look the ring up there and do nothing when it is gone. The constructor builds the
 * ring with a centred percentage label and hooks the ring's callbacks so the label follows both
 * progress and fill. A ring leaves either by fading out and then calling takeOff through a weak
 * call, or at once through removeView. Either way, takeOff clears the slot only for the overlay
 * that still holds it.
 */
#include "src/playback/sonViewMovie.h"

#include "kit/services/CircularProgressView.h"
#include "src/widgets/WeakCall.h"

#include <cstdio>

namespace {

// The current overlay. Held weakly: its host owns it, and a ring whose host has gone is no
// ring to fill or remove.
std::weak_ptr<sonViewMovie>& currentSlot()
{
    static std::weak_ptr<sonViewMovie> slot;
    return slot;
}

std::string percentText(double progress)
{
    char text[16];
    // Width 2 and no decimals: 0.37 gives "37%", 0.05 gives " 5%" and 1.0 gives "100%", all well
    // inside the 16-byte buffer.
    std::snprintf(text, sizeof text, "%2.0f%%", progress * 100);
    return text;
}

} // namespace

std::shared_ptr<sonViewMovie> sonViewMovie::showActivityWithProgressFolat(kit::View& host)
{
    // The old ring fades out by itself, and the slot is overwritten just below, so no later call
    // reaches it.
    if (auto old = current())
        old->startRemovalAnimation();
    auto overlay = make(host);
    currentSlot() = overlay;
    return overlay;
}

void sonViewMovie::setProgressFloat(double progress)
{
    if (auto overlay = current())
        overlay->m_progressView->setProgress(progress);
}

void sonViewMovie::removeView()
{
    auto overlay = current();
    if (!overlay)
        return;
    overlay->startRemovalAnimation();
    // Calling takeOff right after starting the fade empties the slot and detaches the overlay at
    // once, rather than when the fade ends.
    overlay->takeOff();
}

void sonViewMovie::viewTZ(kit::View& host)
{
    if (auto overlay = current()) {
        // The disc is placed first because centreRingOn reads the border view's width, which this
        // can change.
        overlay->centreOn(host);
        overlay->centreRingOn();
    }
}

std::shared_ptr<sonViewMovie> sonViewMovie::current()
{
    return currentSlot().lock();
}

std::shared_ptr<sonViewMovie> sonViewMovie::make(kit::View& host)
{
    auto overlay = std::make_shared<sonViewMovie>();
    // As in viewTZ, the disc goes on the host before the ring is centred in it.
    overlay->placeOn(host);
    overlay->centreRingOn();
    return overlay;
}

sonViewMovie::sonViewMovie()
    : m_progressView(kit::CircularProgressView::make())
    , m_percentLabel(kit::Label::make({ 0, 0, 40, 40 }))
{
    m_progressView->setTintColor(kit::Color::whiteColor());
    m_progressView->setBorderWidth(0);
    m_progressView->setLineWidth(5);
    m_progressView->setFillOnTouch(true);

    m_percentLabel->setFont(kit::Font::named("HelveticaNeue-UltraLight", 14));
    m_percentLabel->setTextAlignment(kit::TextAlignment::Center);
    m_percentLabel->setTextColor(kit::Color::whiteColor());
    m_percentLabel->setBackgroundColor(kit::Color::clearColor());
    // Shown until the first progress report replaces it.
    m_percentLabel->setText("1%");
    m_progressView->setCentralView(m_percentLabel);

    // The callbacks reach the label through the ring, which owns it, so they hold nothing.
    m_progressView->onProgressChange = [](kit::CircularProgressView& ring, double progress) {
        // If the central view is no longer a label, the progress change leaves the text alone.
        if (auto label = std::dynamic_pointer_cast<kit::Label>(ring.centralView()))
            label->setText(percentText(progress));
    };
    m_progressView->onFillChange = [](kit::CircularProgressView& ring, bool filled, bool animated) {
        auto label = std::dynamic_pointer_cast<kit::Label>(ring.centralView());
        if (!label)
            return;
        // The tint is set to white above, so both cases read white unless the tint is changed
        // later.
        auto colour = filled ? kit::Color::whiteColor() : ring.tintColor();
        if (animated)
            kit::View::animate(kit::CircularProgressView::kFillDuration, [&] { label->setTextColor(colour); });
        else
            label->setTextColor(colour);
    };
    borderView()->addSubview(m_progressView);
}

void sonViewMovie::centreRingOn()
{
    // The ring is centred across the border view and sits 20 down: a 150-wide border puts it at x
    // 50, y 20, 50 by 50.
    m_progressView->setFrame({ borderView()->bounds().width() / 2 - kRingSize / 2, 20, kRingSize, kRingSize });
}

void sonViewMovie::startRemovalAnimation()
{
    // Starting from identity makes the shrink run from full size even if an earlier removal left
    // the disc scaled.
    borderView()->setTransform(kit::AffineTransform::identity());
    kit::View::animate(
        kRemovalDuration,
        [this] {
            borderView()->setTransform(kit::AffineTransform::makeScale(0.5, 0.5));
            setAlpha(0);
        },
        weakCall(sharedFrom(this), &sonViewMovie::takeOff));
}

void sonViewMovie::takeOff()
{
    if (currentSlot().lock().get() == this)
        currentSlot().reset();
    removeFromSuperview();
}
