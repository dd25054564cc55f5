#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace kit {

struct VideoFrame;

// A decoded picture as the decoder left it, at its own size: a luma plane and either two chroma
// planes of half its width and height (I420) or one of interleaved U and V (NV12). The planes
// stay valid as long as this object lives.
class VideoPlanes {
public:
    enum class Format { I420, NV12 };
    // How the samples map to colours: limited-range BT.601 or BT.709, or full-range BT.601.
    enum class Colours { Bt601, Bt709, FullRangeBt601 };

    virtual ~VideoPlanes() = default;
    Format format() const { return m_format; }
    Colours colours() const { return m_colours; }
    int width() const { return m_width; }
    int height() const { return m_height; }
    // Planes 0-2 (NV12 uses 0 and 1) and their bytes per row.
    const std::uint8_t* plane(int index) const { return m_planes[index]; }
    int pitch(int index) const { return m_pitches[index]; }

    // The picture converted and scaled in software to `width` × `height` pixels, for a surface
    // that draws it itself; null when it cannot be converted.
    virtual std::shared_ptr<const VideoFrame> converted(int width, int height) const = 0;

protected:
    Format m_format { Format::I420 };
    Colours m_colours { Colours::Bt601 };
    int m_width { 0 };
    int m_height { 0 };
    std::array<const std::uint8_t*, 3> m_planes {};
    std::array<int, 3> m_pitches {};
};

// One picture for a surface, `width` × `height` pixels as it shows there (scaled to fit). Either
// tightly packed 32-bit premultiplied ARGB in native byte order (Cairo's ARGB32 layout), `stride`
// bytes per row, or, for a surface that takes them, the decoder's own planes, still to be
// converted and scaled to that size.
struct VideoFrame {
    int width { 0 };
    int height { 0 };
    int stride { 0 };
    std::vector<std::uint8_t> pixels;
    std::shared_ptr<const VideoPlanes> planes;
};

// Where the player draws: the carrier view implements this (kit/ui), the player (kit/media)
// only sees this interface. Every call comes on the main thread.
class VideoSurface {
public:
    virtual ~VideoSurface() = default;
    // The surface's size in pixels; the player scales frames to it (keeping the aspect ratio or
    // stretching, by its fill mode) and asks again when the surface reports a change.
    virtual int pixelWidth() const = 0;
    virtual int pixelHeight() const = 0;
    // Whether it takes pictures as planes (VideoFrame::planes) when the decoder gives a format
    // VideoPlanes describes; otherwise, and for other formats, frames come in ARGB.
    virtual bool takesPlanes() const { return false; }
    // Whether, taking planes, it also scales them cheaply. One that converts them cheaply but
    // scales them at a cost (a software renderer) takes planes only for pictures shown at their
    // own size, and ARGB scaled by the player for the others.
    virtual bool scalesPlanes() const { return true; }
    // Shows a frame; nullptr clears the picture (reset, tear-down).
    virtual void presentFrame(std::shared_ptr<const VideoFrame> frame) = 0;

    // Whether the player that shows its pictures here has one on its way (MediaPlayer::isPictureDue):
    // the player sets how to tell as it takes the surface, and that tells false once another owner
    // or a tear-down took the player away.
    void setPictureDue(std::function<bool()> due) { m_pictureDue = std::move(due); }
    bool isPictureDue() const { return m_pictureDue && m_pictureDue(); }

private:
    std::function<bool()> m_pictureDue;
};

} // namespace kit
