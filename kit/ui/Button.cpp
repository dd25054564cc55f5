/*
 * Lays out and restyles a button from tables keyed by control state. Each setter writes one
 * state's entry and calls refresh. refresh resolves the current state through lookUp, which takes
 * the state's own entry or else Normal's, and pushes the title, colour, image and background into
 * the three child views. layoutSubviews insets the bounds into the content rectangle and places
 * the image and title side by side in it. sizeThatFits adds the same pieces up without a width
 * limit. stateDidChange and tintColorDidChange both re-run refresh, so the shown pieces follow the
 * control's state and tint.
 */
#include "kit/ui/Button.h"

#include <algorithm>

namespace kit {

namespace {

constexpr double kSystemHighlightAlpha = 0.2;

// Gives a rectangle of the given size centred on the slot's centre; a size larger than the slot
// spills out evenly on both sides.
Rect centredIn(const Rect& slot, Size size)
{
    return { slot.midX() - size.width / 2, slot.midY() - size.height / 2, size.width, size.height };
}

} // namespace

std::shared_ptr<Button> Button::make(Type type, const Rect& frame)
{
    return std::make_shared<Button>(type, frame);
}

Button::Button(Type type, const Rect& frame)
    : Control(frame)
    , m_type(type)
    , m_backgroundView(ImageView::make())
    , m_imageView(ImageView::make())
    , m_titleLabel(Label::make())
{
    m_titleLabel->setFont(Font::system(15));
    m_titleLabel->setLineBreakMode(LineBreakMode::TruncateMiddle);
    m_imageView->setRendersAsTemplate(type == Type::System);
    addSubview(m_backgroundView);
    addSubview(m_imageView);
    addSubview(m_titleLabel);
    refresh();
}

template<typename T>
const T* Button::lookUp(const PerState<T>& table, ControlState state)
{
    if (auto it = table.find(state); it != table.end())
        return &it->second;
    if (auto it = table.find(ControlState::Normal); it != table.end())
        return &it->second;
    return nullptr;
}

void Button::setTitle(const std::string& title, ControlState state)
{
    m_titles[state] = title;
    refresh();
}

std::string Button::title(ControlState state) const
{
    auto found = lookUp(m_titles, state);
    return found ? *found : std::string {};
}

std::string Button::currentTitle() const
{
    return title(state());
}

void Button::setTitleColor(const Color& color, ControlState state)
{
    m_titleColors[state] = color;
    refresh();
}

Color Button::titleColor(ControlState state) const
{
    if (auto found = lookUp(m_titleColors, state))
        return *found;
    // These fallbacks apply when neither the state nor Normal has a colour: a custom button uses
    // white, and a system button uses grey when the state includes Disabled, otherwise its tint.
    if (m_type == Type::Custom)
        return Color::whiteColor();
    return (state & ControlState::Disabled) ? Color::grayLevel(0.56) : tintColor();
}

Color Button::currentTitleColor() const
{
    return titleColor(state());
}

void Button::setImage(const Image& image, ControlState state)
{
    // A named picture that is missing still counts as set (with size 0); no image at all unsets.
    if (image.isEmpty() && image.name().empty())
        m_images.erase(state);
    else
        m_images[state] = image;
    refresh();
}

Image Button::image(ControlState state) const
{
    auto found = lookUp(m_images, state);
    return found ? *found : Image {};
}

Image Button::currentImage() const
{
    return image(state());
}

void Button::setBackgroundImage(const Image& image, ControlState state)
{
    // Follows the same rule as setImage: an unnamed empty image removes the state's entry, so
    // later lookups fall back to Normal.
    if (image.isEmpty() && image.name().empty())
        m_backgroundImages.erase(state);
    else
        m_backgroundImages[state] = image;
    refresh();
}

Image Button::backgroundImage(ControlState state) const
{
    auto found = lookUp(m_backgroundImages, state);
    return found ? *found : Image {};
}

Image Button::currentBackgroundImage() const
{
    return backgroundImage(state());
}

void Button::setContentEdgeInsets(const EdgeInsets& insets)
{
    m_contentEdgeInsets = insets;
    setNeedsLayout();
}

void Button::setTitleEdgeInsets(const EdgeInsets& insets)
{
    m_titleEdgeInsets = insets;
    setNeedsLayout();
}

void Button::setImageEdgeInsets(const EdgeInsets& insets)
{
    m_imageEdgeInsets = insets;
    setNeedsLayout();
}

void Button::setContentHorizontalAlignment(HorizontalAlignment alignment)
{
    m_horizontalAlignment = alignment;
    setNeedsLayout();
}

void Button::setAdjustsImageWhenHighlighted(bool adjusts)
{
    m_adjustsImageWhenHighlighted = adjusts;
    refresh();
}

void Button::stateDidChange()
{
    refresh();
}

void Button::tintColorDidChange()
{
    refresh();
}

void Button::refresh()
{
    ControlState current = state();
    bool highlighted = isHighlighted();
    bool fades = m_type == Type::System && highlighted;
    m_titleLabel->setText(currentTitle());
    Color color = currentTitleColor();
    // The title colour's own alpha is scaled, so a half-transparent colour ends at 10% while a
    // system button is highlighted.
    m_titleLabel->setTextColor(fades ? color.withAlpha(color.alpha() * kSystemHighlightAlpha) : color);
    m_imageView->setImage(currentImage());
    m_imageView->setAlpha(fades ? kSystemHighlightAlpha : 1);
    // A custom button darkens while highlighted only if the current state has no picture of its
    // own, so an image set for that state is shown unchanged.
    bool ownHighlightImage = m_images.contains(current);
    m_imageView->setDimmed(
        m_type == Type::Custom && highlighted && m_adjustsImageWhenHighlighted && !ownHighlightImage);
    m_backgroundView->setImage(currentBackgroundImage());
    m_backgroundView->setDimmed(m_type == Type::Custom && highlighted && m_adjustsImageWhenHighlighted
        && !m_backgroundImages.contains(current));
    // The text or image size may have changed, so positions are recomputed at the next layout.
    setNeedsLayout();
}

Size Button::titleSize(double width) const
{
    if (m_titleLabel->text().empty())
        return {};
    // The label is measured unconstrained, and only its width is then clipped to what is offered;
    // a negative offer becomes 0.
    Size size = m_titleLabel->sizeThatFits({ 0, 0 });
    return { std::min(size.width, std::max(0.0, width)), size.height };
}

double Button::contentStartX(const Rect& content, double width) const
{
    switch (m_horizontalAlignment) {
    case HorizontalAlignment::Left:
        return content.minX();
    case HorizontalAlignment::Right:
        return content.maxX() - width;
    case HorizontalAlignment::Center:
        break;
    }
    // Center falls through to here. For example, content from 0 to 100 and a block 40 wide starts
    // at 30.
    return content.midX() - width / 2;
}

Rect Button::contentRect(const Rect& bounds) const
{
    return bounds.inset(m_contentEdgeInsets);
}

Rect Button::backgroundRect(const Rect& bounds) const
{
    return bounds;
}

Rect Button::imageRect(const Rect& content) const
{
    // The image is clipped to the content size, the title gets the width left over, and both are
    // aligned as one block. With content 100 wide, an image 24 wide and a title 50 wide, the
    // centred block starts at 13, the image at 13 and the title at 37.
    Size image = currentImage().size();
    image = { std::min(image.width, std::max(0.0, content.width())),
        std::min(image.height, std::max(0.0, content.height())) };
    Size title = titleSize(content.width() - image.width);
    double x = contentStartX(content, image.width + title.width);
    // The image's slot spans the content height and is shrunk by the image insets, then the image
    // is centred in it at its own size. Insets therefore shift the image rather than resize it: a
    // left inset of 10 moves it 5 to the right.
    return centredIn(Rect { x, content.y(), image.width, content.height() }.inset(m_imageEdgeInsets), image);
}

Rect Button::titleRect(const Rect& content) const
{
    Size image = currentImage().size();
    // Only the width is clipped, the same way as in imageRect, so both methods compute the same
    // start x and the title begins right after the image.
    image.width = std::min(image.width, std::max(0.0, content.width()));
    Size title = titleSize(content.width() - image.width);
    double x = contentStartX(content, image.width + title.width);
    return centredIn(Rect { x + image.width, content.y(), title.width, content.height() }.inset(m_titleEdgeInsets),
        title);
}

void Button::layoutSubviews()
{
    const Rect& bounds = this->bounds();
    Rect content = contentRect(bounds);
    m_backgroundView->setFrame(backgroundRect(bounds));
    m_imageView->setFrame(imageRect(content));
    m_titleLabel->setFrame(titleRect(content));
}

Size Button::sizeThatFits(Size) const
{
    Size image = currentImage().size();
    // A very large offered width leaves the title unclipped.
    Size title = titleSize(1e6);
    Size background = currentBackgroundImage().size();
    double width = image.width + title.width + m_contentEdgeInsets.left + m_contentEdgeInsets.right;
    double height = std::max(image.height, title.height) + m_contentEdgeInsets.top + m_contentEdgeInsets.bottom;
    // A background image sets a minimum size: content of 20 by 10 with an 80 by 30 background fits
    // at 80 by 30.
    return { std::max(width, background.width), std::max(height, background.height) };
}

void Button::automationProperties(AutomationProperties& properties) const
{
    properties.emplace_back("title", currentTitle());
    if (auto image = currentImage(); !image.name().empty())
        properties.emplace_back("image", image.name());
    // The background's name is also listed under the "image" key, after the foreground's.
    if (auto background = currentBackgroundImage(); !background.name().empty())
        properties.emplace_back("image", background.name());
    Control::automationProperties(properties);
}

} // namespace kit
