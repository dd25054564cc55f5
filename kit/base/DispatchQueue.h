#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

namespace kit {

// Background work. The global queue runs blocks concurrently on a small pool, never destroyed nor
// joined: the process ends with its blocks where they are, so what a block reaches outlives it; a
// serial queue runs its blocks one after another on its own thread, which finishes the queued blocks
// and ends when the queue is destroyed. Results go back with RunLoop::main().post().
class DispatchQueue {
public:
    static DispatchQueue& global();
    static std::shared_ptr<DispatchQueue> makeSerial(std::string label);

    virtual ~DispatchQueue() = default;
    virtual void async(std::function<void()> work) = 0;
    // Blocks until every block queued so far has finished (tests and shutdown). Never call it from
    // one of the queue's own blocks: it would wait for itself.
    virtual void waitIdle() = 0;

    // Blocks queued or running on every queue, the global one and all serial ones: the background
    // work in flight (RunLoop::settle waits for none).
    static std::size_t blocksInFlight();
};

} // namespace kit
