#pragma once

#include "kit/media/Demuxer.h"
#include "kit/media/MediaSource.h"

#include <cstdint>
#include <filesystem>
#include <vector>

namespace kit::testing {

// Where a video key frame of a media file lies: the byte its packet starts at and its time.
struct KeyFrame {
    std::int64_t byte { 0 };
    std::int64_t milliseconds { 0 };
};

// The video key frames of a local media file, in order (none when it does not open), for tests
// that cut its stream at a chosen place.
inline std::vector<KeyFrame> videoKeyFrames(const std::filesystem::path& file)
{
    auto source = MediaSource::fromUrl(file.string(), file.parent_path());
    Demuxer demuxer;
    constexpr double kTimeout = 60;
    if (!source || !demuxer.open(*source, kTimeout).ok)
        return {};
    std::vector<KeyFrame> frames;
    auto packet = ffmpeg::makePacket();
    while (demuxer.read(packet.get()) == Demuxer::ReadResult::Packet) {
        const AVStream& stream = *demuxer.context().streams[packet->stream_index];
        if (stream.codecpar->codec_type == AVMEDIA_TYPE_VIDEO && (packet->flags & AV_PKT_FLAG_KEY))
            frames.push_back({ packet->pos, av_rescale_q(packet->pts, stream.time_base, { 1, 1000 }) });
        av_packet_unref(packet.get());
    }
    return frames;
}

} // namespace kit::testing
