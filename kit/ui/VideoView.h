#pragma once

#include "kit/media/VideoSurface.h"
#include "kit/ui/View.h"

#include <functional>

namespace kit {

// The carrier of the player's picture: a black view that shows the latest frame centred at
// its own pixel size. Its pixel size is its bounds times the screen's scale; a layout that
// changes it tells the player through onSurfaceSizeChanged.
class VideoView : public View, public VideoSurface {
public:
    static std::shared_ptr<VideoView> make(const Rect& frame = {});
    explicit VideoView(const Rect& frame = {});

    std::function<void()> onSurfaceSizeChanged;

    int pixelWidth() const override;
    int pixelHeight() const override;
    void presentFrame(std::shared_ptr<const VideoFrame> frame) override;
    bool hasFrame() const { return m_frame != nullptr; }

protected:
    void draw(Painter& painter) override;
    void layoutSubviews() override;

private:
    std::shared_ptr<const VideoFrame> m_frame;
    int m_reportedWidth { 0 };
    int m_reportedHeight { 0 };
};

} // namespace kit
