#pragma once

#include "kit/net/HttpError.h"
#include "kit/net/TransferDeadline.h"

#include <optional>
#include <string>
#include <string_view>

typedef void CURL;

namespace kit {

// One exchange run by the HttpWorker. The worker calls every member on its own thread, one at a
// time; a job that may be stopped from elsewhere guards its own state.
class HttpJob {
public:
    virtual ~HttpJob() = default;

    virtual std::string url() const = 0;
    // The worker ends the exchange as TimedOut once it passes these; each run counts afresh.
    virtual HttpTimeLimits timeLimits() const = 0;
    // Sets this job's own options on a handle that already carries the safe defaults and the
    // address. An error ends the job at once through finish().
    virtual std::optional<HttpError> configure(CURL* handle) = 0;
    // One header line of any response on the way, hops and interim answers included. False
    // aborts the exchange.
    virtual bool receiveHeaderLine(std::string_view line) = 0;
    // What became of a piece of the body.
    enum class BodyIntake {
        Taken,
        // Nothing of it taken for now: the worker pauses the exchange, and the same bytes come again
        // once the job asks the worker to go on (HttpWorker::resume).
        Paused,
        Refused, // aborts the exchange
    };
    virtual BodyIntake receiveBody(std::string_view bytes) = 0;
    // The exchange is over (nothing when it succeeded). Returning true asks the worker to run
    // the job again, on a fresh handle.
    virtual bool finish(std::optional<HttpError> error) = 0;
    // The worker is shutting down, or abandoning what is unfinished, with this job unfinished;
    // finish() will not come.
    virtual void abandon() { }
};

} // namespace kit
