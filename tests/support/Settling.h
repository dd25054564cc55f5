#pragma once

#include "devserver/DevServer.h"
#include "kit/base/RunLoop.h"
#include "src/api/KSBNetInterface.h"
#include "tests/support/MainLoopWait.h"

#include <cstddef>
#include <memory>
#include <string>

// Positive signals that what a step set going has finished, for the checks that follow it that
// something did not happen. Each runs the main loop (real time; the manual clock stays where it
// is) until its signal comes, however long a loaded machine takes; only a hang ends one otherwise,
// after awaiting::kWatchdog, reported at the line that waited.
namespace settling {

// The work posted to the main loop so far has run: a mark posted now runs after it.
inline bool mainQueueDrained(awaiting::Caller where = {})
{
    auto ran = std::make_shared<bool>(false);
    kit::RunLoop::main().post([ran] { *ran = true; });
    return awaiting::mainLoopUntil([ran] { return *ran; }, where);
}

// Every API operation and page fetch the app started has had its reply taken in, and what the
// replies' blocks posted to the main loop has run (including the replies to requests those made).
inline bool repliesTakenIn(awaiting::Caller where = {})
{
    do {
        if (!awaiting::mainLoopUntil([] { return KSBNetInterface::operationsInFlight() == 0; }, where))
            return false;
        if (!mainQueueDrained(where))
            return false;
    } while (KSBNetInterface::operationsInFlight() != 0);
    return true;
}

// What the steps so far handed to kit's background queues (the pages' cache writes among it) has
// run, and what that posted back to the main loop has run too.
inline bool backgroundWorkDone(awaiting::Caller where = {})
{
    if (kit::RunLoop::main().settle(awaiting::kWatchdog))
        return true;
    ADD_FAILURE_AT(where.file, where.line)
        << "background work still running after " << awaiting::kWatchdog << " s: taken for a hang";
    return false;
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
inline bool releaseHeld(devserver::DevServer& server, std::size_t count = 1, awaiting::Caller where = {})
{
    if (!awaiting::mainLoopUntil([&] { return server.gate().waiting() == count; }, where))
        return false;
    server.gate().releaseAll();
    return repliesTakenIn(where);
}

} // namespace settling
