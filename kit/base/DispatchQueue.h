#pragma once

#include <functional>
#include <memory>
#include <string>

namespace kit {

// Background work. The global queue runs blocks concurrently on a small pool; a serial queue runs
// its blocks one after another on its own thread. Results go back with RunLoop::main().post().
class DispatchQueue {
public:
    static DispatchQueue& global();
    static std::shared_ptr<DispatchQueue> makeSerial(std::string label);

    virtual ~DispatchQueue() = default;
    virtual void async(std::function<void()> work) = 0;
    // Blocks until every block queued so far has finished (tests and shutdown).
    virtual void waitIdle() = 0;
};

} // namespace kit
