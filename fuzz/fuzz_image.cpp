#include "fuzz/PictureChecks.h"

#include <cstdlib>
#include <future>

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size)
{
    // Decoding is background work: the debug build stops a decode on the main thread.
    auto check = std::async(std::launch::async, [=] { return fuzzcheck::checkPicture({ data, size }); });
    if (!check.get())
        std::abort();
    return 0;
}
