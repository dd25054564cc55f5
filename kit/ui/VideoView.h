#pragma once

#include "kit/media/VideoSurface.h"
#include "kit/ui/View.h"

#include <functional>
#include <vector>

namespace kit {

class Window;

// The carrier of the player's picture: a black view that shows the latest frame centred at
// its own pixel size. Its pixel size is its bounds times the screen's scale; a layout that
// changes it tells the player through onSurfaceSizeChanged.
//
// How it takes pictures is the backend's choice (setPlaneHandling): as the decoder's planes,
// converted in software when drawn (headless: only snapshots draw); as planes a backend composes
// (a GPU renderer converts and scales them), the carrier leaving its picture's rect clear in the
// window's drawing so the views above it stay above and a new picture redraws nothing; or as
// ARGB frames the player converts on its decoding thread (a window without a GPU).
class VideoView : public View, public VideoSurface {
public:
    static std::shared_ptr<VideoView> make(const Rect& frame = {});
    explicit VideoView(const Rect& frame = {});
    ~VideoView() override;

    std::function<void()> onSurfaceSizeChanged;

    int pixelWidth() const override;
    int pixelHeight() const override;
    bool takesPlanes() const override;
    void presentFrame(std::shared_ptr<const VideoFrame> frame) override;
    bool hasFrame() const { return m_frame != nullptr; }
    // Where the picture lies in the bounds, centred at its pixel size; empty without one.
    Rect pictureRect() const;
    bool isAwaitingContent() const override { return isPictureDue(); }

    // A picture the backend composes: where it lies in window points, and the part of that left
    // visible by the carrier's clipping superviews.
    struct Layer {
        Rect picture;
        Rect visible;
        std::shared_ptr<const VideoPlanes> planes;
    };
    enum class PlaneHandling { Convert, Compose, Refuse };
    // Set by the backend; Convert by default.
    static void setPlaneHandling(PlaneHandling handling);
    static PlaneHandling planeHandling();
    // The pictures to put under `window`'s drawing: its shown carriers holding planes.
    static std::vector<Layer> composedLayers(const Window& window);
    // Whether a composed picture changed since the last call (the window must be presented
    // again though its drawing did not change).
    static bool takeComposedChange();

protected:
    void draw(Painter& painter) override;
    void layoutSubviews() override;

private:
    bool isShownIn(const Window& window) const;
    bool composes() const;

    std::shared_ptr<const VideoFrame> m_frame;
    // m_frame's planes converted in software, made at the first draw that needs it.
    std::shared_ptr<const VideoFrame> m_converted;
    int m_reportedWidth { 0 };
    int m_reportedHeight { 0 };
};

} // namespace kit
