#pragma once

#include <cmath>

#include "kit/media/FFmpeg.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>

namespace kit {

// Demuxed packets waiting for one decoder. Every flush (a seek) moves the queue to a new serial
// number, so the decoder and the outputs can tell data from before and after a seek apart.
class PacketQueue {
public:
    PacketQueue() = default;
    ~PacketQueue();
    PacketQueue(const PacketQueue&) = delete;
    PacketQueue& operator=(const PacketQueue&) = delete;

    // Opens the queue for packets (it starts aborted) on a new serial.
    void start();
    // Wakes every waiter; get() returns Aborted from now on.
    void abort();
    // Drops every packet and moves to a new serial. `landing`: the stream time a seek wants to
    // land on; what decodes to before it is dropped (NaN: a key-frame seek keeps everything).
    void flush(double landing = NAN);
    // Where the data of `serial` is to start (NaN: from its first frame).
    double landingOf(int serial) const;

    // Takes the packet's contents (the packet is left blank). False once aborted.
    bool put(AVPacket* packet);
    // An empty packet: tells the decoder to drain (end of stream).
    bool putEndOfStream();

    enum class Result { Packet, Empty, Aborted };
    // Moves the oldest packet into `into` with its serial; blocks while empty when asked to.
    Result get(AVPacket* into, int& serial, bool block);

    int serial() const { return m_serial.load(); }
    int packetCount() const { return m_packetCount.load(); }
    std::int64_t byteSize() const { return m_byteSize.load(); }

private:
    struct Entry {
        AVPacket* packet { nullptr };
        int serial { 0 };
    };
    void dropAll();

    mutable std::mutex m_mutex;
    std::condition_variable m_ready;
    std::deque<Entry> m_entries;
    bool m_aborted { true };
    std::atomic<int> m_serial { 0 };
    double m_landing { NAN };
    std::atomic<int> m_packetCount { 0 };
    std::atomic<std::int64_t> m_byteSize { 0 };
};

} // namespace kit
