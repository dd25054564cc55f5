#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <stdexcept>

// Memory whose last byte lies just before a page that cannot be touched, so that a write past its
// end faults at once, even from a library the sanitizers do not see into (swscale, libavcodec).
// It holds up to `capacity` bytes; place() puts a buffer of fewer against the fence, and the bytes
// before that buffer hold a canary, checked by leadIsIntact().
class FencedBuffer {
public:
    explicit FencedBuffer(std::size_t capacity)
    {
        const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
        m_length = (capacity + kLead + page - 1) / page * page + page;
        void* mapped = ::mmap(nullptr, m_length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (mapped == MAP_FAILED)
            throw std::runtime_error("cannot map a fenced buffer");
        m_base = static_cast<std::uint8_t*>(mapped);
        m_fence = m_base + m_length - page;
        if (::mprotect(m_fence, page, PROT_NONE) != 0)
            throw std::runtime_error("cannot fence a buffer");
        place(capacity);
    }
    ~FencedBuffer() { ::munmap(m_base, m_length); }
    FencedBuffer(const FencedBuffer&) = delete;
    FencedBuffer& operator=(const FencedBuffer&) = delete;

    // A buffer of `bytes` (at most the capacity) that ends at the fence.
    std::uint8_t* place(std::size_t bytes)
    {
        m_data = m_fence - bytes;
        std::fill(m_base, m_data, kCanary);
        return m_data;
    }
    std::uint8_t* data() const { return m_data; }
    bool leadIsIntact() const
    {
        return std::all_of(m_base, m_data, [](std::uint8_t byte) { return byte == kCanary; });
    }

private:
    static constexpr std::size_t kLead = 256;
    static constexpr std::uint8_t kCanary = 0xa5;

    std::uint8_t* m_base { nullptr };
    std::uint8_t* m_fence { nullptr };
    std::uint8_t* m_data { nullptr };
    std::size_t m_length { 0 };
};
