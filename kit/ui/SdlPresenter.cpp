#include "kit/ui/SdlPresenter.h"

#include "kit/ui/Screen.h"
#include "kit/ui/SdlVideoTexture.h"
#include "kit/ui/VideoView.h"
#include "kit/ui/Window.h"

#include <SDL.h>
#include <cairo.h>

#include <cmath>
#include <filesystem>

namespace kit {

namespace {

SDL_Rect pixelRect(const Rect& r, double scale)
{
    int x = static_cast<int>(std::lround(r.x() * scale)), y = static_cast<int>(std::lround(r.y() * scale));
    return { x, y, static_cast<int>(std::lround(r.maxX() * scale)) - x,
        static_cast<int>(std::lround(r.maxY() * scale)) - y };
}

// The changed rects copied to the window's own surface (shared memory on X11).
class SurfacePresenter : public SdlPresenter {
public:
    explicit SurfacePresenter(SDL_Window* window)
        : m_window(window)
    {
    }
    ~SurfacePresenter() override { release(); }

    bool composes() const override { return false; }

    bool attach(cairo_surface_t* drawing) override
    {
        release();
        // Cairo's ARGB32 is 32-bit native-endian, which SDL calls ARGB8888.
        m_pixels = SDL_CreateRGBSurfaceWithFormatFrom(cairo_image_surface_get_data(drawing),
            cairo_image_surface_get_width(drawing), cairo_image_surface_get_height(drawing), 32,
            cairo_image_surface_get_stride(drawing), SDL_PIXELFORMAT_ARGB8888);
        if (m_pixels)
            SDL_SetSurfaceBlendMode(m_pixels, SDL_BLENDMODE_NONE);
        return m_pixels != nullptr;
    }

    void present(const std::vector<PixelRect>& changed, const Window&) override
    {
        SDL_Surface* target = SDL_GetWindowSurface(m_window);
        if (!target || !m_pixels)
            return;
        std::vector<SDL_Rect> areas;
        // A new window surface (a resize) holds nothing of ours yet: all of it is copied.
        if (target != m_target) {
            m_target = target;
            areas.push_back({ 0, 0, m_pixels->w, m_pixels->h });
        } else {
            for (const PixelRect& r : changed)
                areas.push_back({ r.x, r.y, r.width, r.height });
        }
        for (SDL_Rect area : areas) {
            SDL_Rect into = area;
            SDL_BlitSurface(m_pixels, &area, target, &into);
        }
        if (!areas.empty())
            SDL_UpdateWindowSurfaceRects(m_window, areas.data(), static_cast<int>(areas.size()));
    }

private:
    void release()
    {
        if (m_pixels)
            SDL_FreeSurface(m_pixels);
        m_pixels = nullptr;
    }

    SDL_Window* m_window;
    SDL_Surface* m_pixels { nullptr };
    SDL_Surface* m_target { nullptr };
};

// The whole window drawn by the renderer each present: black, the carriers' pictures, the
// drawing over them.
class RendererPresenter : public SdlPresenter {
public:
    explicit RendererPresenter(SDL_Renderer* renderer)
        : m_renderer(renderer)
    {
        SDL_RendererInfo info {};
        m_onRefresh = SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_PRESENTVSYNC);
    }
    ~RendererPresenter() override
    {
        m_videoTextures.clear();
        release();
        SDL_DestroyRenderer(m_renderer);
    }

    bool composes() const override { return true; }

    bool attach(cairo_surface_t* drawing) override
    {
        release();
        m_surface = drawing;
        m_drawing = SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
            cairo_image_surface_get_width(drawing), cairo_image_surface_get_height(drawing));
        if (!m_drawing)
            return false;
        // Cairo's pixels are premultiplied; SDL's plain blending where the renderer has no other.
        SDL_BlendMode premultiplied = SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ONE,
            SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD, SDL_BLENDFACTOR_ONE,
            SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
        m_overPictures = SDL_SetTextureBlendMode(m_drawing, premultiplied) == 0 ? premultiplied : SDL_BLENDMODE_BLEND;
        upload({ { 0, 0, cairo_image_surface_get_width(drawing), cairo_image_surface_get_height(drawing) } });
        return true;
    }

    void present(const std::vector<PixelRect>& changed, const Window& window) override
    {
        if (!m_drawing)
            return;
        upload(changed);
        auto layers = VideoView::composedLayers(window);
        SDL_SetRenderDrawColor(m_renderer, 0, 0, 0, 255);
        SDL_RenderClear(m_renderer);
        double scale = Screen::main().scale();
        m_videoTextures.resize(layers.size());
        for (std::size_t i = 0; i < layers.size(); ++i) {
            if (!m_videoTextures[i])
                m_videoTextures[i] = std::make_unique<SdlVideoTexture>();
            m_videoTextures[i]->draw(m_renderer, layers[i].planes, pixelRect(layers[i].picture, scale),
                pixelRect(layers[i].visible, scale));
        }
        // Without pictures the drawing is opaque: copying it is cheaper than blending it.
        SDL_SetTextureBlendMode(m_drawing, layers.empty() ? SDL_BLENDMODE_NONE : m_overPictures);
        SDL_RenderCopy(m_renderer, m_drawing, nullptr, nullptr);
        SDL_RenderPresent(m_renderer);
    }

    void texturesLost() override
    {
        for (auto& texture : m_videoTextures)
            texture->release();
    }

    bool presentsOnRefresh() const override { return m_onRefresh; }

private:
    void upload(const std::vector<PixelRect>& changed)
    {
        auto* data = cairo_image_surface_get_data(m_surface);
        int stride = cairo_image_surface_get_stride(m_surface);
        for (const PixelRect& r : changed) {
            SDL_Rect area { r.x, r.y, r.width, r.height };
            SDL_UpdateTexture(m_drawing, &area, data + static_cast<std::size_t>(r.y) * stride + r.x * 4, stride);
        }
    }

    void release()
    {
        if (m_drawing)
            SDL_DestroyTexture(m_drawing);
        m_drawing = nullptr;
        m_surface = nullptr;
    }

    SDL_Renderer* m_renderer;
    cairo_surface_t* m_surface { nullptr };
    SDL_Texture* m_drawing { nullptr };
    SDL_BlendMode m_overPictures { SDL_BLENDMODE_BLEND };
    bool m_onRefresh { false };
    std::vector<std::unique_ptr<SdlVideoTexture>> m_videoTextures;
};

// Whether the machine has a GPU at all (a DRM render node): without one, trying a renderer would
// only load a software rasterizer, tens of megabytes that stay mapped after it is let go.
bool hasRenderNode()
{
#ifdef __linux__
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", error))
        if (entry.path().filename().string().starts_with("renderD"))
            return true;
    return false;
#else
    return true;
#endif
}

} // namespace

std::unique_ptr<SdlPresenter> SdlPresenter::make(SDL_Window* window)
{
    // A renderer named in SDL_RENDER_DRIVER is used whatever it runs on (to compare the two).
    const char* chosen = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    bool rendererChosen = chosen && *chosen;
    if (!rendererChosen && !hasRenderNode())
        return std::make_unique<SurfacePresenter>(window);
    // Each present waits for the display's refresh, so a picture is shown whole and the loop draws
    // the next one as the display takes this one (SDL_RENDER_VSYNC=0 turns that off: the backend's
    // loop then keeps one present a refresh on its own clock).
    Uint32 flags = (rendererChosen ? 0 : SDL_RENDERER_ACCELERATED) | SDL_RENDERER_PRESENTVSYNC;
    if (SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, flags)) {
        if (SdlVideoTexture::paysOff(renderer))
            return std::make_unique<RendererPresenter>(renderer);
        SDL_DestroyRenderer(renderer);
    }
    return std::make_unique<SurfacePresenter>(window);
}

} // namespace kit
