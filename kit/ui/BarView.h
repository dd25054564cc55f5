#pragma once

#include "kit/ui/Image.h"
#include "kit/ui/View.h"

#include <optional>

namespace kit {

class ImageView;

// What the navigation bar and the tab bar share: a background (the background image stretched,
// else the bar tint, else a light grey) and a shadow along one edge, just outside the bar (the
// shadow image, else a hairline).
class BarView : public View {
public:
    const Image& backgroundImage() const { return m_backgroundImage; }
    void setBackgroundImage(Image image);
    const Image& shadowImage() const { return m_shadowImage; }
    void setShadowImage(Image image);
    const std::optional<Color>& barTintColor() const { return m_barTintColor; }
    void setBarTintColor(std::optional<Color> color);

protected:
    enum class ShadowEdge { Top, Bottom };
    BarView(ShadowEdge edge, const Rect& frame);

    void layoutSubviews() override;
    void draw(Painter& painter) override;

private:
    ShadowEdge m_shadowEdge { ShadowEdge::Bottom };
    Image m_backgroundImage;
    Image m_shadowImage;
    std::optional<Color> m_barTintColor;
    std::shared_ptr<ImageView> m_shadowView;
};

} // namespace kit
