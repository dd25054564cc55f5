/*
 * Builds a dark strip whose two-line label is inset by the margins below. Show removes any earlier
 * banner, adds a new one across the window and posts its removal after kDuration.
 */
#include "kit/services/NotificationBannerView.h"

#include "kit/base/RunLoop.h"
#include "kit/ui/Label.h"
#include "kit/ui/Window.h"

namespace kit {

namespace {
// Below the status bar, with the side margins of the window's other strips.
constexpr double kTextTop = 20;
constexpr double kTextMargin = 12;
} // namespace

NotificationBannerView::NotificationBannerView(const Rect& frame)
    : View(frame)
    , m_label(Label::make({ kTextMargin, kTextTop, frame.size.width - 2 * kTextMargin, frame.size.height - kTextTop }))
{
    setBackgroundColor(Color::grayLevel(0.1, 0.9));
    m_label->setTextColor(Color::whiteColor());
    m_label->setFont(Font::system(14));
    m_label->setNumberOfLines(2);
    addSubview(m_label);
}

std::shared_ptr<NotificationBannerView> NotificationBannerView::show(Window& window, const std::string& text)
{
    // Iterates a copy because removing a view changes the window's subviews.
    for (const auto& view : std::vector(window.subviews()))
        if (std::dynamic_pointer_cast<NotificationBannerView>(view))
            view->removeFromSuperview();
    auto banner = std::make_shared<NotificationBannerView>(Rect { 0, 0, window.bounds().size.width, kHeight });
    banner->m_label->setText(text);
    window.addSubview(banner);
    // A weak pointer, so the posted task does not keep the banner alive.
    RunLoop::main().postAfter(kDuration, [weak = std::weak_ptr(banner)] {
        if (auto banner = weak.lock())
            banner->removeFromSuperview();
    });
    return banner;
}

const std::string& NotificationBannerView::text() const
{
    return m_label->text();
}

} // namespace kit
