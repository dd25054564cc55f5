#include "kit/media/Decoder.h"

namespace kit {

Decoder::Decoder(ffmpeg::CodecContextPtr context, PacketQueue& queue)
    : m_context(std::move(context))
    , m_queue(queue)
    , m_packet(ffmpeg::makePacket())
{
}

Decoder::Result Decoder::decode(AVFrame* frame)
{
    for (;;) {
        Result result {};
        if (m_queue.serial() == m_packetSerial && receiveFromCodec(frame, result))
            return result;
        if (!sendNextPacket(result))
            return result;
    }
}

// True when there is an answer for the caller (a frame or the end of the stream).
bool Decoder::receiveFromCodec(AVFrame* frame, Result& result)
{
    int status = avcodec_receive_frame(m_context.get(), frame);
    if (status >= 0) {
        result = Result::Frame;
        return true;
    }
    if (status == AVERROR_EOF) {
        m_finished = m_packetSerial;
        avcodec_flush_buffers(m_context.get());
        result = Result::EndOfStream;
        return true;
    }
    // EAGAIN wants more input; any other error is a damaged frame, skipped the same way.
    return false;
}

// Takes the next packet of the current serial and gives it to the codec. False on abort.
bool Decoder::sendNextPacket(Result& result)
{
    for (;;) {
        if (m_packetPending) {
            m_packetPending = false;
        } else {
            int previousSerial = m_packetSerial;
            if (m_queue.get(m_packet.get(), m_packetSerial, true) != PacketQueue::Result::Packet) {
                result = Result::Aborted;
                return false;
            }
            if (previousSerial != m_packetSerial) {
                avcodec_flush_buffers(m_context.get());
                m_finished = 0;
            }
        }
        if (m_queue.serial() == m_packetSerial)
            break;
        av_packet_unref(m_packet.get());
    }
    if (avcodec_send_packet(m_context.get(), m_packet.get()) == AVERROR(EAGAIN))
        m_packetPending = true;
    else
        av_packet_unref(m_packet.get());
    return true;
}

} // namespace kit
