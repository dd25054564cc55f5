#include "sdl_huge_pages.h"

#include <SDL2/SDL.h>
#include <sys/mman.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

// SDL's big blocks are the window's framebuffer and a texture's pixels: 8 MiB each at 1080p,
// which the kernel would otherwise fault in 4 KiB at a time (some 2,000 faults per block, on a
// virtual machine a good part of the first picture's time). From this size up a block gets a
// mapping of its own that the kernel may back with 2 MiB pages (where transparent huge pages are
// on "madvise"; on "always" it would do so anyway, on "never" it stays at 4 KiB pages).
constexpr std::size_t kHugePage = 2u << 20;
constexpr std::size_t kOwnMappingFrom = kHugePage;

// Every block starts with its header, so that free and realloc know where it came from; its size
// keeps the caller's pointer aligned as malloc's is.
struct alignas(std::max_align_t) Header {
    std::size_t size;
    std::size_t mapped; // the mapping's length, or 0 for a block from malloc
};

void* toUser(Header* header)
{
    return header + 1;
}
Header* toHeader(void* block)
{
    return static_cast<Header*>(block) - 1;
}

// A length of whole huge pages: the kernel aligns such an anonymous mapping to them.
void* mapBlock(std::size_t size)
{
    std::size_t length = (size + sizeof(Header) + kHugePage - 1) / kHugePage * kHugePage;
    void* start = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (start == MAP_FAILED)
        return nullptr;
    madvise(start, length, MADV_HUGEPAGE);
    auto* header = static_cast<Header*>(start);
    *header = { size, length };
    return toUser(header);
}

void* allocate(std::size_t size, bool zeroed)
{
    // A size whose header and rounding would wrap around is refused, as malloc refuses it.
    if (size > SIZE_MAX - sizeof(Header) - kHugePage)
        return nullptr;
    if (size >= kOwnMappingFrom)
        return mapBlock(size); // a new mapping reads as zeros
    void* start = zeroed ? std::calloc(1, size + sizeof(Header)) : std::malloc(size + sizeof(Header));
    if (!start)
        return nullptr;
    auto* header = static_cast<Header*>(start);
    *header = { size, 0 };
    return toUser(header);
}

void release(void* block)
{
    if (!block)
        return;
    Header* header = toHeader(block);
    if (header->mapped)
        munmap(header, header->mapped);
    else
        std::free(header);
}

void* sdlMalloc(std::size_t size)
{
    return allocate(size, false);
}

void* sdlCalloc(std::size_t count, std::size_t size)
{
    if (size && count > SIZE_MAX / size)
        return nullptr;
    return allocate(count * size, true);
}

void* sdlRealloc(void* block, std::size_t size)
{
    if (!block)
        return allocate(size, false);
    Header* header = toHeader(block);
    if (!header->mapped && size < kOwnMappingFrom) {
        auto* moved = static_cast<Header*>(std::realloc(header, size + sizeof(Header)));
        if (!moved)
            return nullptr;
        moved->size = size;
        return toUser(moved);
    }
    void* grown = allocate(size, false);
    if (!grown)
        return nullptr;
    std::memcpy(grown, block, header->size < size ? header->size : size);
    release(block);
    return grown;
}

void sdlFree(void* block)
{
    release(block);
}

} // namespace

bool useHugePagesForSdl()
{
    return SDL_SetMemoryFunctions(sdlMalloc, sdlCalloc, sdlRealloc, sdlFree) == 0;
}
