#include "kit/ui/SignalWatcher.h"

#include "kit/base/RunLoop.h"
#include "kit/ui/Application.h"

#include <cerrno>
#include <csignal>
#include <unistd.h>

namespace kit {

namespace {

// The signal handler may only write to a pipe; the watcher thread reads it.
int s_pipe[2] = { -1, -1 };
struct sigaction s_previousInterrupt;
struct sigaction s_previousTerminate;

constexpr char kSignalled = 's';
constexpr char kStop = 'q';

void onSignal(int)
{
    char byte = kSignalled;
    [[maybe_unused]] auto written = write(s_pipe[1], &byte, 1);
}

} // namespace

SignalWatcher::SignalWatcher(std::function<void()> handler)
    : m_handler(std::move(handler))
{
    if (pipe(s_pipe) != 0)
        return;
    struct sigaction action { };
    action.sa_handler = onSignal;
    // The signal may land on the watcher's own thread while it reads; the read must go on.
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, &s_previousInterrupt);
    sigaction(SIGTERM, &action, &s_previousTerminate);
    m_thread = std::thread([this, readEnd = s_pipe[0]] {
        for (char byte = 0;;) {
            auto got = read(readEnd, &byte, 1);
            if (got < 0 && errno == EINTR)
                continue;
            if (got != 1 || byte != kSignalled)
                return;
            m_handler();
        }
    });
}

std::unique_ptr<SignalWatcher> SignalWatcher::quittingTheApplication()
{
    // Posted twice over: the loop runs what it holds in order, so the quit comes after whatever was
    // posted before the signal's own post ran (the launch, when the signal came before the loop).
    return std::make_unique<SignalWatcher>(
        [] { RunLoop::main().post([] { RunLoop::main().post([] { Application::shared().terminate(); }); }); });
}

SignalWatcher::~SignalWatcher()
{
    if (!m_thread.joinable())
        return;
    sigaction(SIGINT, &s_previousInterrupt, nullptr);
    sigaction(SIGTERM, &s_previousTerminate, nullptr);
    char byte = kStop;
    [[maybe_unused]] auto written = write(s_pipe[1], &byte, 1);
    m_thread.join();
    close(s_pipe[0]);
    close(s_pipe[1]);
    s_pipe[0] = s_pipe[1] = -1;
}

} // namespace kit
