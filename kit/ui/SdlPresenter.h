#pragma once

#include "kit/ui/DamageRegion.h"

#include <memory>
#include <vector>

struct SDL_Window;
typedef struct _cairo_surface cairo_surface_t;

namespace kit {

class Window;

// Puts the window's drawing, a Cairo surface kept from frame to frame, on an SDL window.
//
// With a hardware renderer it composes: the carriers' pictures go to streaming textures filled
// from the decoder's planes, which the GPU converts and scales, and the drawing goes over them
// (VideoView leaves their rects clear). Each present then redraws the whole window, which only a
// GPU does for next to nothing. Without one (a software rasterizer, as under Xvfb) the changed
// rects of the drawing alone are copied to the window's own surface, and carriers draw their
// pictures themselves: there a software renderer's whole-window presents cost more than the
// conversion they would save.
class SdlPresenter {
public:
    static std::unique_ptr<SdlPresenter> make(SDL_Window* window);
    virtual ~SdlPresenter() = default;

    // Whether carriers' pictures are composed here (see VideoView::setPlaneHandling).
    virtual bool composes() const = 0;
    // A new drawing surface (the window's size changed); false when it cannot be shown.
    virtual bool attach(cairo_surface_t* drawing) = 0;
    // Shows the drawing's changed pixels and, when composing, `window`'s pictures under it.
    virtual void present(const std::vector<PixelRect>& changed, const Window& window) = 0;
    // The renderer lost its textures: what they held must be taken in again.
    virtual void texturesLost() { }
    // Whether present() shows the picture on the display's next refresh and returns once it is
    // shown (vertical sync): the loop then needs no clock of its own to keep one picture a refresh.
    virtual bool presentsOnRefresh() const { return false; }
};

} // namespace kit
