/*
 * Keeps a mutex-guarded deque of owned packets, each tagged with the serial current when it was
 * put. The serial, packet count and byte size are atomics, readable without the lock. A queue
 * starts aborted, so put() fails until start().
 */
#include "kit/media/PacketQueue.h"

namespace kit {

PacketQueue::~PacketQueue()
{
    dropAll();
}

void PacketQueue::start()
{
    std::lock_guard lock(m_mutex);
    m_aborted = false;
    ++m_serial;
}

void PacketQueue::abort()
{
    std::lock_guard lock(m_mutex);
    m_aborted = true;
    m_ready.notify_all();
}

void PacketQueue::flush(double landing)
{
    std::lock_guard lock(m_mutex);
    dropAll();
    ++m_serial;
    m_landing = landing;
}

double PacketQueue::landingOf(int serial) const
{
    std::lock_guard lock(m_mutex);
    // A decoder still holding packets of an older serial gets NaN, so the landing of a later flush
    // never applies to them.
    return serial == m_serial ? m_landing : NAN;
}

void PacketQueue::dropAll()
{
    for (auto& entry : m_entries)
        av_packet_free(&entry.packet);
    m_entries.clear();
    m_packetCount = 0;
    m_byteSize = 0;
}

bool PacketQueue::put(AVPacket* packet)
{
    // The packet is allocated and filled outside the lock. Once moved, the caller's packet is
    // blank even when an abort refuses the put.
    AVPacket* stored = av_packet_alloc();
    if (!stored)
        return false;
    av_packet_move_ref(stored, packet);
    std::lock_guard lock(m_mutex);
    if (m_aborted) {
        av_packet_free(&stored);
        return false;
    }
    m_entries.push_back({ stored, m_serial.load() });
    ++m_packetCount;
    m_byteSize += stored->size;
    m_ready.notify_one();
    return true;
}

bool PacketQueue::putEndOfStream()
{
    auto empty = ffmpeg::makePacket();
    return empty && put(empty.get());
}

PacketQueue::Result PacketQueue::get(AVPacket* into, int& serial, bool block)
{
    std::unique_lock lock(m_mutex);
    if (block)
        m_ready.wait(lock, [&] { return m_aborted || !m_entries.empty(); });
    // Abort wins even when packets remain.
    if (m_aborted)
        return Result::Aborted;
    if (m_entries.empty())
        return Result::Empty;
    Entry entry = m_entries.front();
    m_entries.pop_front();
    --m_packetCount;
    m_byteSize -= entry.packet->size;
    serial = entry.serial;
    av_packet_move_ref(into, entry.packet);
    av_packet_free(&entry.packet);
    return Result::Packet;
}

} // namespace kit
