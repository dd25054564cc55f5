#pragma once

#include "kit/ui/Color.h"
#include "kit/ui/Geometry.h"
#include "kit/ui/RasterCache.h"

#include <optional>

namespace kit {

class View;

// The drawing properties a view's layer adds: rounded corners, a border, a shadow and the
// stacking order among siblings, and whether the view's drawing is kept as pixels. Owned by its
// view; every change asks for a redraw.
class Layer {
public:
    explicit Layer(View& view)
        : m_view(view)
    {
    }
    Layer(const Layer&) = delete;
    Layer& operator=(const Layer&) = delete;

    double cornerRadius() const { return m_cornerRadius; }
    void setCornerRadius(double radius);

    double borderWidth() const { return m_borderWidth; }
    void setBorderWidth(double width);
    const Color& borderColor() const { return m_borderColor; }
    void setBorderColor(const Color& color);

    const Color& shadowColor() const { return m_shadowColor; }
    void setShadowColor(const Color& color);
    // 0 (no shadow) to 1.
    double shadowOpacity() const { return m_shadowOpacity; }
    void setShadowOpacity(double opacity);
    double shadowRadius() const { return m_shadowRadius; }
    void setShadowRadius(double radius);
    Size shadowOffset() const { return m_shadowOffset; }
    void setShadowOffset(Size offset);
    // The shadow's outline in the view's bounds; the rounded bounds when none is set.
    const std::optional<Rect>& shadowPath() const { return m_shadowPath; }
    void setShadowPath(std::optional<Rect> path);

    // Siblings draw and take touches in order of z-position, then of their index.
    double zPosition() const { return m_zPosition; }
    void setZPosition(double z);

    // The same switch as the view's clipsToBounds.
    bool masksToBounds() const;
    void setMasksToBounds(bool masks);

    // Keeps the drawing of the view and its subviews as pixels at the screen's scale, copied
    // while only the view's place changes (what lists do with their cells): a view drawn once
    // and then moved costs a copy, not a drawing. Drawn afresh when anything inside it changes,
    // while something in it animates, and under a transform that is not a plain scale.
    bool shouldRasterize() const { return m_shouldRasterize; }
    void setShouldRasterize(bool rasterize);

private:
    friend class Renderer;
    friend class View;

    void changed();

    View& m_view;
    double m_cornerRadius { 0 };
    double m_borderWidth { 0 };
    Color m_borderColor { Color::blackColor() };
    Color m_shadowColor { Color::blackColor() };
    double m_shadowOpacity { 0 };
    double m_shadowRadius { 3 };
    Size m_shadowOffset { 0, -3 };
    std::optional<Rect> m_shadowPath;
    double m_zPosition { 0 };
    bool m_shouldRasterize { false };
    RasterCache m_rasterCache;
};

} // namespace kit
