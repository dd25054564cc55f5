#pragma once

#include "kit/ui/Control.h"
#include "kit/ui/Image.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"

#include <map>

namespace kit {

// A button with a title, an image and a background image for each state (a state without its
// own uses the normal state's). Image and title sit side by side, centred in the content
// rectangle and moved by their edge insets; subclasses may place them by overriding
// titleRect and imageRect. A custom button shows its pictures as they are and darkens its image
// while highlighted (unless told not to); a system button tints its image and fades while
// highlighted.
class Button : public Control {
public:
    enum class Type { Custom, System };
    enum class HorizontalAlignment { Center, Left, Right };

    static std::shared_ptr<Button> make(Type type = Type::Custom, const Rect& frame = {});
    explicit Button(Type type = Type::Custom, const Rect& frame = {});

    Type buttonType() const { return m_type; }

    void setTitle(const std::string& title, ControlState state = ControlState::Normal);
    std::string title(ControlState state = ControlState::Normal) const;
    std::string currentTitle() const;
    void setTitleColor(const Color& color, ControlState state = ControlState::Normal);
    Color titleColor(ControlState state = ControlState::Normal) const;
    Color currentTitleColor() const;
    void setImage(const Image& image, ControlState state = ControlState::Normal);
    Image image(ControlState state = ControlState::Normal) const;
    Image currentImage() const;
    void setBackgroundImage(const Image& image, ControlState state = ControlState::Normal);
    Image backgroundImage(ControlState state = ControlState::Normal) const;
    Image currentBackgroundImage() const;

    EdgeInsets contentEdgeInsets() const { return m_contentEdgeInsets; }
    void setContentEdgeInsets(const EdgeInsets& insets);
    EdgeInsets titleEdgeInsets() const { return m_titleEdgeInsets; }
    void setTitleEdgeInsets(const EdgeInsets& insets);
    EdgeInsets imageEdgeInsets() const { return m_imageEdgeInsets; }
    void setImageEdgeInsets(const EdgeInsets& insets);
    HorizontalAlignment contentHorizontalAlignment() const { return m_horizontalAlignment; }
    void setContentHorizontalAlignment(HorizontalAlignment alignment);
    bool adjustsImageWhenHighlighted() const { return m_adjustsImageWhenHighlighted; }
    void setAdjustsImageWhenHighlighted(bool adjusts);

    // The title's label (its font, alignment and lines are set here) and the image's view.
    const std::shared_ptr<Label>& titleLabel() const { return m_titleLabel; }
    const std::shared_ptr<ImageView>& imageView() const { return m_imageView; }

    Size sizeThatFits(Size size) const override;
    void automationProperties(AutomationProperties& properties) const override;

    virtual Rect contentRect(const Rect& bounds) const;
    virtual Rect titleRect(const Rect& contentRect) const;
    virtual Rect imageRect(const Rect& contentRect) const;
    virtual Rect backgroundRect(const Rect& bounds) const;

protected:
    void layoutSubviews() override;
    void stateDidChange() override;
    void tintColorDidChange() override;

private:
    template<typename T>
    using PerState = std::map<ControlState, T>;
    template<typename T>
    static const T* lookUp(const PerState<T>& table, ControlState state);

    void refresh();
    Size titleSize(double width) const;
    // Where the image and title start when laid side by side in the content rectangle.
    double contentStartX(const Rect& contentRect, double width) const;

    Type m_type { Type::Custom };
    PerState<std::string> m_titles;
    PerState<Color> m_titleColors;
    PerState<Image> m_images;
    PerState<Image> m_backgroundImages;
    EdgeInsets m_contentEdgeInsets;
    EdgeInsets m_titleEdgeInsets;
    EdgeInsets m_imageEdgeInsets;
    HorizontalAlignment m_horizontalAlignment { HorizontalAlignment::Center };
    bool m_adjustsImageWhenHighlighted { true };
    std::shared_ptr<ImageView> m_backgroundView;
    std::shared_ptr<ImageView> m_imageView;
    std::shared_ptr<Label> m_titleLabel;
};

} // namespace kit
