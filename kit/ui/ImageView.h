#pragma once

#include "kit/ui/Image.h"
#include "kit/ui/View.h"

namespace kit {

enum class ContentMode { ScaleToFill, AspectFit, AspectFill, Center, Top, Bottom, Left, Right };

// Shows an image in its bounds, placed by the content mode. Takes no touches unless told to.
class ImageView : public View {
public:
    static std::shared_ptr<ImageView> make(const Rect& frame = {});
    static std::shared_ptr<ImageView> make(const Image& image);
    explicit ImageView(const Rect& frame = {});

    const Image& image() const { return m_image; }
    void setImage(const Image& image);
    ContentMode contentMode() const { return m_contentMode; }
    void setContentMode(ContentMode mode);
    // Draws the image's shape in the tint colour (a system button's image).
    bool rendersAsTemplate() const { return m_rendersAsTemplate; }
    void setRendersAsTemplate(bool on);
    // Darkens the image (a pressed button's image).
    bool isDimmed() const { return m_dimmed; }
    void setDimmed(bool dimmed);

    // Where the image lands in `bounds` under `mode`.
    static Rect imageRect(Size imageSize, const Rect& bounds, ContentMode mode);

    Size sizeThatFits(Size size) const override;
    void automationProperties(AutomationProperties& properties) const override;

protected:
    void draw(Painter& painter) override;

private:
    Image m_image;
    ContentMode m_contentMode { ContentMode::ScaleToFill };
    bool m_rendersAsTemplate { false };
    bool m_dimmed { false };
};

} // namespace kit
