#pragma once

#include "kit/media/FFmpeg.h"
#include "kit/media/PacketQueue.h"

#include <atomic>

namespace kit {

// Feeds one stream's packets to its codec and hands out decoded frames, following the queue's
// serial: packets of an older serial are skipped and the codec is flushed when a new one begins.
class Decoder {
public:
    Decoder(ffmpeg::CodecContextPtr context, PacketQueue& queue);

    enum class Result { Frame, EndOfStream, Aborted };
    // Blocks until the next frame; EndOfStream once the codec is drained for the current serial.
    Result decode(AVFrame* frame);

    // Serial of the packets the last frame came from.
    int serial() const { return m_packetSerial; }
    // Serial at which the decoder last drained (0: not drained); read by the reader's end check.
    int finishedSerial() const { return m_finished.load(); }

private:
    bool receiveFromCodec(AVFrame* frame, Result& result);
    bool sendNextPacket(Result& result);

    ffmpeg::CodecContextPtr m_context;
    PacketQueue& m_queue;
    ffmpeg::PacketPtr m_packet;
    int m_packetSerial { -1 };
    bool m_packetPending { false };
    std::atomic<int> m_finished { 0 };
};

} // namespace kit
