#pragma once

#include "devserver/DevServer.h"
#include "kit/base/RunLoop.h"
#include "src/api/KSBNetInterface.h"

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>

// Positive signals that what a step set going has finished, for the checks that follow it that
// something did not happen. Each runs the main loop (real time; the manual clock stays where it
// is) and answers false when its cap passed first.
namespace settling {

// A generous cap: the waits end on their condition long before it, even on a loaded machine.
constexpr double kLimit = 30;

// The work posted to the main loop so far has run: a mark posted now runs after it.
inline bool mainQueueDrained(double limit = kLimit)
{
    auto ran = std::make_shared<bool>(false);
    kit::RunLoop::main().post([ran] { *ran = true; });
    return kit::RunLoop::main().runUntil([ran] { return *ran; }, limit);
}

// Every API operation and page fetch the app started has had its reply taken in, and what the
// replies' blocks posted to the main loop has run (including the replies to requests those made).
inline bool repliesTakenIn(double limit = kLimit)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(limit);
    auto left = [&] { return std::chrono::duration<double>(deadline - std::chrono::steady_clock::now()).count(); };
    do {
        if (!kit::RunLoop::main().runUntil([] { return KSBNetInterface::operationsInFlight() == 0; }, left()))
            return false;
        if (!mainQueueDrained(left()))
            return false;
    } while (KSBNetInterface::operationsInFlight() != 0);
    return true;
}

// What the steps so far handed to kit's background queues (the pages' cache writes among it) has
// run, and what that posted back to the main loop has run too.
inline bool backgroundWorkDone(double limit = kLimit)
{
    return kit::RunLoop::main().settle(limit);
}

// A failure rule that holds the next call of `method` at the devserver's gate until
// releaseHeld() (or the server's stop): a reply that comes late at the moment the test picks, not
// after some time.
inline std::string heldOnce(const std::string& method)
{
    return method + "=delay:600@1";
}

// Once `count` held calls wait at the server's gate, lets them all answer rightly, and waits until
// the app has taken their replies in.
inline bool releaseHeld(devserver::DevServer& server, std::size_t count = 1, double limit = kLimit)
{
    if (!kit::RunLoop::main().runUntil([&] { return server.gate().waiting() == count; }, limit))
        return false;
    server.gate().releaseAll();
    return repliesTakenIn(limit);
}

} // namespace settling
