#pragma once

#include "kit/ui/View.h"

#include <memory>
#include <string>

namespace kit {

class Label;

// How a reminder shows while the app is in front: a dark strip across the top of the window with
// the reminder's text. It goes away after kDuration seconds or when tapped; a newer banner
// takes the place of an older one.
class NotificationBannerView : public View {
public:
    explicit NotificationBannerView(const Rect& frame);

    static std::shared_ptr<NotificationBannerView> show(Window& window, const std::string& text);

    const std::string& text() const;

    static constexpr double kDuration = 3;
    static constexpr double kHeight = 64;

protected:
    void touchEnded(const Touch&) override { removeFromSuperview(); }

private:
    std::shared_ptr<Label> m_label;
};

} // namespace kit
