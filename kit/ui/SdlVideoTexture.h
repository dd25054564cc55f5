#pragma once

#include "kit/media/VideoSurface.h"

#include <cstdint>
#include <memory>

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Rect;

namespace kit {

// A carrier's picture as an SDL renderer holds it: a streaming texture (IYUV or NV12) filled
// straight from the decoder's planes, which the renderer converts and scales as it draws.
class SdlVideoTexture {
public:
    // Whether pictures are better shown this way on `renderer` than converted by the player:
    // when it runs on a GPU, or was named in SDL_RENDER_DRIVER (to compare the two). A software
    // rasterizer converting and scaling the whole picture costs more than the player's swscale.
    static bool paysOff(SDL_Renderer* renderer);
    // Whether `renderer` converts a YUV texture more cheaply than the player's swscale pass to
    // ARGB, though it scales it at a cost: SDL's software renderer converts the planes with its
    // vector code as they are taken in, then stretches the result pixel by pixel. There, pictures
    // shown at their own size are better taken as planes, scaled ones as ARGB the player scaled
    // (VideoSurface::scalesPlanes).
    static bool convertsWithoutScaling(SDL_Renderer* renderer);

    SdlVideoTexture() = default;
    SdlVideoTexture(const SdlVideoTexture&) = delete;
    SdlVideoTexture& operator=(const SdlVideoTexture&) = delete;
    ~SdlVideoTexture();

    // Takes the planes in (only when they are not the ones taken last) and draws them into
    // `picture`, clipped to `visible` (pixels of the renderer's output); false when the renderer
    // refused the texture or the planes.
    bool draw(SDL_Renderer* renderer, const std::shared_ptr<const VideoPlanes>& planes, const SDL_Rect& picture,
        const SDL_Rect& visible);
    // Lets the texture go (the renderer lost its textures, or is going away).
    void release();

private:
    bool upload(SDL_Renderer* renderer, const std::shared_ptr<const VideoPlanes>& planes);

    SDL_Texture* m_texture { nullptr };
    std::uint32_t m_format { 0 };
    int m_width { 0 };
    int m_height { 0 };
    // The planes last taken in: a picture shown again (the window drawn for another change) is
    // not uploaded again.
    std::weak_ptr<const VideoPlanes> m_uploaded;
};

} // namespace kit
