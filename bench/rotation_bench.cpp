// nurrivideo-rotation-bench FILE [--frames N] [--surface WxH]: what turning a phone's clip upright
// costs per picture, beside decoding it and scaling it for the carrier (bench/README.md). Four
// passes over the first N (200) pictures of FILE's video, decoded as the player's decoder does
// (its frame threads): as stored, and turned a quarter, a half and mirrored with kit's Rotator,
// each picture then scaled to ARGB for a carrier of WxH pixels (default 1136x640). Prints, for
// each pass, the median and the 90th percentile of the turn's and the scaling's CPU time, and the
// mean CPU time of reading and decoding (all the decoder's threads), in milliseconds per picture.

#include "kit/media/Rotator.h"
#include "kit/media/Scaler.h"
#include "kit/media/VideoDecoder.h"

extern "C" {
#include <libavutil/cpu.h>
#include <libavutil/display.h>
}

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <time.h>
#include <vector>

namespace {

// CPU seconds: the machine is shared, and a step's wall time would count the time others took.
double cpuTime(clockid_t clock)
{
    timespec time {};
    clock_gettime(clock, &time);
    return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_nsec) / 1e9;
}

kit::Orientation turnedClockwise(double degrees, bool mirror = false)
{
    std::array<std::int32_t, 9> matrix {};
    av_display_rotation_set(matrix.data(), degrees);
    av_display_matrix_flip(matrix.data(), mirror, false);
    return kit::Orientation::fromDisplayMatrix(matrix.data());
}

// Milliseconds per picture of each step, in the order first timed.
class Timings {
public:
    // Runs `step` and adds its time to `name`.
    template<typename Step>
    auto time(const std::string& name, Step&& step)
    {
        double started = cpuTime(CLOCK_THREAD_CPUTIME_ID);
        auto result = step();
        add(name, (cpuTime(CLOCK_THREAD_CPUTIME_ID) - started) * 1000);
        return result;
    }

    void add(const std::string& name, double milliseconds)
    {
        if (!m_times.contains(name))
            m_order.push_back(name);
        m_times[name].push_back(milliseconds);
        m_total += milliseconds;
    }

    // Milliseconds of all the steps timed.
    double total() const { return m_total; }

    void print() const
    {
        for (const auto& name : m_order) {
            auto values = m_times.at(name);
            std::sort(values.begin(), values.end());
            std::printf("%-44s median %6.2f ms   90th percentile %6.2f ms\n", name.c_str(), values[values.size() / 2],
                values[values.size() * 9 / 10]);
        }
    }

private:
    std::map<std::string, std::vector<double>> m_times;
    std::vector<std::string> m_order;
    double m_total { 0 };
};

struct Input {
    AVFormatContext* format { nullptr };
    kit::ffmpeg::CodecContextPtr codec;
    int stream { -1 };
};

bool open(const char* path, Input& input)
{
    if (avformat_open_input(&input.format, path, nullptr, nullptr) < 0
        || avformat_find_stream_info(input.format, nullptr) < 0)
        return false;
    input.stream = av_find_best_stream(input.format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (input.stream < 0)
        return false;
    const AVCodecParameters& parameters = *input.format->streams[input.stream]->codecpar;
    const AVCodec* decoder = avcodec_find_decoder(parameters.codec_id);
    input.codec.reset(avcodec_alloc_context3(decoder));
    if (!input.codec || avcodec_parameters_to_context(input.codec.get(), &parameters) < 0)
        return false;
    input.codec->thread_count = kit::VideoDecoder::frameThreads(parameters.width, parameters.height, av_cpu_count());
    return avcodec_open2(input.codec.get(), decoder, nullptr) >= 0;
}

// Hands each decoded picture to `each` until `frames` have been decoded or the file ends; returns
// how many were.
int decode(Input& input, int frames, const std::function<void(AVFrame&)>& each)
{
    auto packet = kit::ffmpeg::makePacket();
    auto picture = kit::ffmpeg::makeFrame();
    int decoded = 0;
    while (decoded < frames && av_read_frame(input.format, packet.get()) >= 0) {
        if (packet->stream_index == input.stream)
            avcodec_send_packet(input.codec.get(), packet.get());
        av_packet_unref(packet.get());
        while (decoded < frames && avcodec_receive_frame(input.codec.get(), picture.get()) >= 0) {
            each(*picture);
            av_frame_unref(picture.get());
            ++decoded;
        }
    }
    return decoded;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: nurrivideo-rotation-bench FILE [--frames N] [--surface WxH]\n");
        return 2;
    }
    int frames = 200;
    kit::Scaler::Size surface { 1136, 640 };
    for (int i = 2; i + 1 < argc; i += 2) {
        char* end = nullptr;
        if (!std::strcmp(argv[i], "--frames")) {
            frames = std::max(1, static_cast<int>(std::strtol(argv[i + 1], &end, 10)));
        } else if (!std::strcmp(argv[i], "--surface")) {
            surface.width = static_cast<int>(std::strtol(argv[i + 1], &end, 10));
            surface.height = *end == 'x' ? static_cast<int>(std::strtol(end + 1, nullptr, 10)) : 0;
        }
    }
    // Each turn in a pass of its own, on pictures fresh from the decoder, as the player turns them.
    struct Pass {
        const char* name;
        kit::Orientation orientation;
    };
    const Pass passes[] = {
        { "as stored", {} },
        { "a quarter turn", turnedClockwise(90) },
        { "a half turn", turnedClockwise(180) },
        { "a mirror image", turnedClockwise(0, true) },
    };
    Input input;
    for (const auto& pass : passes) {
        input = {};
        if (!open(argv[1], input)) {
            std::fprintf(stderr, "cannot decode %s\n", argv[1]);
            return 1;
        }
        kit::Rotator rotator(pass.orientation);
        kit::Scaler scaler;
        Timings timings;
        double started = cpuTime(CLOCK_PROCESS_CPUTIME_ID);
        int decoded = decode(input, frames, [&](AVFrame& picture) {
            auto turned = timings.time("turned", [&] { return rotator.rotate(picture); });
            timings.time("scaled to ARGB",
                [&] { return scaler.scale(turned ? *turned : picture, surface, false, kit::Scaler::Planes::Never); });
        });
        // Whatever CPU the process spent beside the steps timed went to reading and decoding.
        double decoding = (cpuTime(CLOCK_PROCESS_CPUTIME_ID) - started) * 1000 - timings.total();
        if (&pass == passes) {
            const AVCodecParameters& parameters = *input.format->streams[input.stream]->codecpar;
            std::printf("%s: %d x %d, %d decoder threads, carrier %d x %d, %d pictures\n", argv[1], parameters.width,
                parameters.height, input.codec->thread_count, surface.width, surface.height, decoded);
        }
        std::printf("%s: read and decoded %.2f ms (mean, all its threads)\n", pass.name,
            decoding / std::max(decoded, 1));
        timings.print();
        avformat_close_input(&input.format);
    }
    return 0;
}
