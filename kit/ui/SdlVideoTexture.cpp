/*
 * Draws a carrier's decoded YUV planes through an SDL streaming texture, and decides whether a
 * renderer is worth using that way. draw sets SDL's process-wide YUV conversion mode from the
 * planes' colours, then has upload fill the texture before copying it, clipped, onto the renderer.
 * upload keeps the texture while format and size stay the same, recreates it when either changes,
 * and skips the transfer when the same planes object is shown again. release drops both the
 * texture and the remembered planes, so the next draw creates and fills a texture afresh.
 */
#include "kit/ui/SdlVideoTexture.h"

#include <SDL.h>

#include <string_view>

namespace kit {

namespace {

// Bt601 breaks out to the final return, as does any value outside the three cases.
SDL_YUV_CONVERSION_MODE conversionMode(VideoPlanes::Colours colours)
{
    switch (colours) {
    case VideoPlanes::Colours::Bt709:
        return SDL_YUV_CONVERSION_BT709;
    case VideoPlanes::Colours::FullRangeBt601:
        return SDL_YUV_CONVERSION_JPEG;
    case VideoPlanes::Colours::Bt601:
        break;
    }
    return SDL_YUV_CONVERSION_BT601;
}

// Whether the renderer runs on a GPU: SDL calls an OpenGL renderer accelerated even when
// OpenGL itself is a software rasterizer (Mesa's llvmpipe and softpipe, as under Xvfb).
bool runsOnGpu(SDL_Renderer* renderer)
{
    SDL_RendererInfo info {};
    // A failed query or a renderer without the accelerated flag counts as not on a GPU.
    if (SDL_GetRendererInfo(renderer, &info) != 0 || !(info.flags & SDL_RENDERER_ACCELERATED))
        return false;
    std::string_view name = info.name;
    // Only an OpenGL renderer can hide a software rasterizer behind the accelerated flag, so any
    // other accelerated renderer is taken as a GPU.
    if (name.find("opengl") == std::string_view::npos)
        return true;
    using GetString = const unsigned char* (*)(unsigned int);
    // Fetched at run time through SDL; a missing function or a null answer leaves the name empty,
    // and an empty name counts as not a GPU.
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    constexpr unsigned int kGlRenderer = 0x1F01;
    const unsigned char* text = getString ? getString(kGlRenderer) : nullptr;
    std::string_view gl = text ? reinterpret_cast<const char*>(text) : "";
    return !gl.empty() && gl.find("llvmpipe") == std::string_view::npos && gl.find("softpipe") == std::string_view::npos
        && gl.find("Software Rasterizer") == std::string_view::npos;
}

} // namespace

bool SdlVideoTexture::paysOff(SDL_Renderer* renderer)
{
    // A non-empty hint picks texture drawing whatever the renderer is; an empty string counts as
    // unset.
    const char* chosen = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    return (chosen && *chosen) || runsOnGpu(renderer);
}

bool SdlVideoTexture::convertsWithoutScaling(SDL_Renderer* renderer)
{
    SDL_RendererInfo info {};
    // Only the renderer named exactly "software" qualifies; a failed query answers false.
    return SDL_GetRendererInfo(renderer, &info) == 0 && std::string_view(info.name) == "software";
}

SdlVideoTexture::~SdlVideoTexture()
{
    release();
}

// Can be called more than once: a null texture is skipped and the pointer cleared.
void SdlVideoTexture::release()
{
    if (m_texture)
        SDL_DestroyTexture(m_texture);
    m_texture = nullptr;
    // Forgetting the planes makes the next upload fill a new texture even when the same planes
    // come again.
    m_uploaded.reset();
}

bool SdlVideoTexture::draw(SDL_Renderer* renderer, const std::shared_ptr<const VideoPlanes>& planes,
    const SDL_Rect& picture, const SDL_Rect& visible)
{
    // The mode is the process's: set for each picture, as the renderer reads it when it converts.
    SDL_SetYUVConversionMode(conversionMode(planes->colours()));
    if (!upload(renderer, planes))
        return false;
    // The picture may reach past `visible`; the clip cuts the copy to it and is cleared at once,
    // so later drawing on the renderer is not clipped.
    SDL_RenderSetClipRect(renderer, &visible);
    int drawn = SDL_RenderCopy(renderer, m_texture, nullptr, &picture);
    SDL_RenderSetClipRect(renderer, nullptr);
    return drawn == 0;
}

bool SdlVideoTexture::upload(SDL_Renderer* renderer, const std::shared_ptr<const VideoPlanes>& planes)
{
    // Compares pointers: the same shared planes shown again skip the transfer, while new planes
    // with equal pixels are uploaded. Planes that have since been freed lock to null, which never
    // equals the planes passed in.
    if (m_texture && m_uploaded.lock() == planes)
        return true;
    // Any format other than NV12 is taken as three planes (IYUV).
    Uint32 format = planes->format() == VideoPlanes::Format::NV12 ? SDL_PIXELFORMAT_NV12 : SDL_PIXELFORMAT_IYUV;
    if (!m_texture || format != m_format || planes->width() != m_width || planes->height() != m_height) {
        release();
        m_texture = SDL_CreateTexture(renderer, format, SDL_TEXTUREACCESS_STREAMING, planes->width(), planes->height());
        // release has already left the texture null and the planes forgotten, so the next draw
        // tries to create it again.
        if (!m_texture)
            return false;
        // Linear filtering smooths the picture when the renderer stretches it to `picture`'s size.
        SDL_SetTextureScaleMode(m_texture, SDL_ScaleModeLinear);
        m_format = format;
        m_width = planes->width();
        m_height = planes->height();
    }
    const VideoPlanes& p = *planes;
    int uploaded = p.format() == VideoPlanes::Format::NV12
        ? SDL_UpdateNVTexture(m_texture, nullptr, p.plane(0), p.pitch(0), p.plane(1), p.pitch(1))
        : SDL_UpdateYUVTexture(m_texture, nullptr, p.plane(0), p.pitch(0), p.plane(1), p.pitch(1), p.plane(2),
            p.pitch(2));
    m_uploaded = planes;
    return uploaded == 0;
}

} // namespace kit
