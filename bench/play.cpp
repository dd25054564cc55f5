// nurrivideo-play FILE_OR_URL [--size WxH] [--stop S] [--first-picture]: plays a file or a stream
// in a window of its own (960 × 540 unless told), with sound, to its end or for S seconds, then
// prints the pictures shown and dropped; with --first-picture it prints "first-frame" as its first
// picture is on screen and exits (timed from outside, from the launch, as ffplay is). Space pauses
// and resumes, the arrows seek 10 seconds, Q or Escape quits.
// A tool for trying the media player by hand: the app shows video through kit/ui instead.

#include "arguments.h"
#include "kit/base/RunLoop.h"
#include "kit/media/MediaPlayer.h"
#include "kit/ui/SdlVideoTexture.h"
#include "sdl_huge_pages.h"

#include <SDL2/SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <utility>

namespace {

// The window as the player's carrier: frames arrive on the main thread and are drawn centred, as
// the decoder's planes through a texture the renderer converts and scales where that pays off
// (see SdlVideoTexture::paysOff), or converts only, at the picture's own size (SDL's software
// renderer: SdlVideoTexture::convertsWithoutScaling), else as ARGB converted by the player.
class WindowSurface : public kit::VideoSurface {
public:
    explicit WindowSurface(SDL_Renderer* renderer)
        : m_renderer(renderer)
        , m_scalesPlanes(kit::SdlVideoTexture::paysOff(renderer))
        , m_takesPlanes(m_scalesPlanes || kit::SdlVideoTexture::convertsWithoutScaling(renderer))
    {
    }
    ~WindowSurface() override
    {
        if (m_texture)
            SDL_DestroyTexture(m_texture);
    }

    int pixelWidth() const override { return outputSize().first; }
    int pixelHeight() const override { return outputSize().second; }
    bool takesPlanes() const override { return m_takesPlanes; }
    bool scalesPlanes() const override { return m_scalesPlanes; }

    void presentFrame(std::shared_ptr<const kit::VideoFrame> frame) override
    {
        m_frame = std::move(frame);
        draw();
        if (m_frame && onFirstPicture)
            std::exchange(onFirstPicture, nullptr)();
    }

    std::function<void()> onFirstPicture;

    void draw()
    {
        auto [width, height] = outputSize();
        // A picture that covers the window leaves nothing to clear (a whole window's fill per picture).
        if (!m_frame || m_frame->width < width || m_frame->height < height) {
            SDL_SetRenderDrawColor(m_renderer, 0, 0, 0, 255);
            SDL_RenderClear(m_renderer);
        }
        if (m_frame) {
            SDL_Rect target { (width - m_frame->width) / 2, (height - m_frame->height) / 2, m_frame->width,
                m_frame->height };
            if (m_frame->planes)
                m_video.draw(m_renderer, m_frame->planes, target, target);
            else if (uploadFrame())
                SDL_RenderCopy(m_renderer, m_texture, nullptr, &target);
        }
        SDL_RenderPresent(m_renderer);
    }

private:
    std::pair<int, int> outputSize() const
    {
        int width = 0;
        int height = 0;
        SDL_GetRendererOutputSize(m_renderer, &width, &height);
        return { width, height };
    }

    bool uploadFrame()
    {
        if (!m_texture || m_textureWidth != m_frame->width || m_textureHeight != m_frame->height) {
            if (m_texture)
                SDL_DestroyTexture(m_texture);
            m_texture = SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                m_frame->width, m_frame->height);
            m_textureWidth = m_frame->width;
            m_textureHeight = m_frame->height;
        }
        return m_texture && SDL_UpdateTexture(m_texture, nullptr, m_frame->pixels.data(), m_frame->stride) == 0;
    }

    SDL_Renderer* m_renderer { nullptr };
    bool m_scalesPlanes { false };
    bool m_takesPlanes { false };
    SDL_Texture* m_texture { nullptr };
    kit::SdlVideoTexture m_video;
    int m_textureWidth { 0 };
    int m_textureHeight { 0 };
    std::shared_ptr<const kit::VideoFrame> m_frame;
};

class Reporter : public kit::MediaPlayerDelegate {
public:
    void mediaPlayerDidPrepare(kit::MediaPlayer& player) override
    {
        std::printf("prepared: %lld ms, %d x %d\n", static_cast<long long>(player.duration()), player.videoWidth(),
            player.videoHeight());
        player.start();
    }
    void mediaPlayerPlaybackComplete(kit::MediaPlayer&) override { finished = true; }
    void mediaPlayerError(kit::MediaPlayer&, const std::string& message) override
    {
        std::fprintf(stderr, "error: %s\n", message.c_str());
        finished = true;
        failed = true;
    }
    void mediaPlayerBufferingStart(kit::MediaPlayer&) override { std::printf("buffering\n"); }
    void mediaPlayerBufferingEnd(kit::MediaPlayer&) override { std::printf("buffered\n"); }

    bool finished { false };
    bool failed { false };
};

void handleKey(SDL_Keycode key, kit::MediaPlayer& player, bool& quit)
{
    switch (key) {
    case SDLK_SPACE:
        player.isPlaying() ? player.pause() : player.start();
        break;
    case SDLK_LEFT:
    case SDLK_RIGHT: {
        auto step = key == SDLK_LEFT ? -10'000 : 10'000;
        player.seekTo(player.currentPosition() + step);
        player.start();
        break;
    }
    case SDLK_q:
    case SDLK_ESCAPE:
        quit = true;
        break;
    default:
        break;
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: nurrivideo-play FILE_OR_URL [--size WxH] [--stop S] [--first-picture]\n");
        return 2;
    }
    std::string source = argv[1];
    int width = 960, height = 540;
    double stopAfter = 0;
    bool quitAtFirstPicture = false;
    for (int i = 2; i < argc; i += 2) {
        if (!std::strcmp(argv[i], "--first-picture")) {
            quitAtFirstPicture = true;
            --i;
        } else if (i + 1 >= argc)
            break;
        else if (!std::strcmp(argv[i], "--size"))
            std::tie(width, height) = bench::sizeArgument(argv[i + 1], "--size");
        else if (!std::strcmp(argv[i], "--stop"))
            stopAfter = bench::numberArgument<double>(argv[i + 1], "--stop");
    }
    if (source.find("://") == std::string::npos)
        source = std::filesystem::absolute(source).string();

    // The window's framebuffer and the picture's texture are 8 MiB each at 1080p: in 4 KiB pages,
    // faulting them in took longer than making the window and drawing the first picture otherwise.
    useHugePagesForSdl();
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "no window: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* window = SDL_CreateWindow("nurrivideo-play", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
        height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, 0) : nullptr;
    if (!renderer) {
        std::fprintf(stderr, "no renderer: %s\n", SDL_GetError());
        return 1;
    }

    int status = 0;
    {
        kit::RunLoop::main().bindToCurrentThread();
        auto surface = std::make_shared<WindowSurface>(renderer);
        if (quitAtFirstPicture)
            surface->onFirstPicture = [] {
                std::printf("first-frame\n");
                std::fflush(stdout);
                std::_Exit(0);
            };
        auto reporter = std::make_shared<Reporter>();
        auto player = kit::MediaPlayer::make();
        // A tool run by hand may play any local file, not only the app's caches.
        player->setLocalRoot("/");
        player->setUp(surface, reporter);
        if (!player->setDataSource(source))
            std::fprintf(stderr, "refused: %s\n", source.c_str());
        player->prepareAsync();

        bool quit = false;
        Uint64 started = SDL_GetTicks64();
        while (!quit && !reporter->finished) {
            if (stopAfter > 0 && SDL_GetTicks64() - started > stopAfter * 1000)
                break;
            SDL_Event event;
            if (SDL_WaitEventTimeout(&event, 5)) {
                do {
                    if (event.type == SDL_QUIT)
                        quit = true;
                    else if (event.type == SDL_KEYDOWN)
                        handleKey(event.key.keysym.sym, *player, quit);
                    else if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                        player->carrierDidResize();
                        surface->draw();
                    }
                } while (SDL_PollEvent(&event));
            }
            kit::RunLoop::main().runPending();
        }
        status = reporter->failed ? 1 : 0;
        auto statistics = player->statistics();
        std::printf("pictures shown %d, dropped %d\n", statistics.framesPresented, statistics.framesDropped);
        player->reset();
    }
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return status;
}
