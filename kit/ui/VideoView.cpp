#include "kit/ui/VideoView.h"

#include "kit/ui/Image.h"
#include "kit/ui/Painter.h"
#include "kit/ui/Screen.h"

#include <cmath>

namespace kit {

std::shared_ptr<VideoView> VideoView::make(const Rect& frame)
{
    return std::make_shared<VideoView>(frame);
}

VideoView::VideoView(const Rect& frame)
    : View(frame)
{
    setBackgroundColor(Color::blackColor());
}

int VideoView::pixelWidth() const
{
    return static_cast<int>(std::lround(bounds().width() * Screen::main().scale()));
}

int VideoView::pixelHeight() const
{
    return static_cast<int>(std::lround(bounds().height() * Screen::main().scale()));
}

void VideoView::presentFrame(std::shared_ptr<const VideoFrame> frame)
{
    m_frame = std::move(frame);
    setNeedsDisplay();
}

void VideoView::layoutSubviews()
{
    if (pixelWidth() == m_reportedWidth && pixelHeight() == m_reportedHeight)
        return;
    m_reportedWidth = pixelWidth();
    m_reportedHeight = pixelHeight();
    if (onSurfaceSizeChanged)
        onSurfaceSizeChanged();
}

void VideoView::draw(Painter& painter)
{
    if (!m_frame)
        return;
    double scale = Screen::main().scale();
    Image picture = Image::fromPixels(m_frame->width, m_frame->height, m_frame->stride, m_frame->pixels, scale);
    if (picture.isEmpty())
        return;
    Size size = picture.size();
    const Rect& b = bounds();
    painter.drawImage(picture, { b.midX() - size.width / 2, b.midY() - size.height / 2, size.width, size.height });
}

} // namespace kit
