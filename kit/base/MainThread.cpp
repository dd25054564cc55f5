/*
 * Debug-only bodies of the thread checks. Each asks the main run loop whether the current thread
 * is its own and, when the answer is the wrong one, prints the call's name to stderr and aborts.
 */
#include "kit/base/MainThread.h"

#include "kit/base/RunLoop.h"

#include <cstdio>
#include <cstdlib>

namespace kit {

#ifndef NDEBUG
void checkMainThread(const char* call)
{
    if (RunLoop::main().isMainThread())
        return;
    std::fprintf(stderr, "%s was called off the main thread\n", call);
    std::abort();
}

void checkNotMainThread(const char* call)
{
    if (!RunLoop::main().isMainThread())
        return;
    std::fprintf(stderr, "%s was called on the main thread, which must never wait on it\n", call);
    std::abort();
}
#endif

} // namespace kit
