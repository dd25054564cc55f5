#include "kit/net/UrlOpener.h"

#include "kit/base/DispatchQueue.h"
#include "kit/base/ProcessState.h"
#include "kit/base/RunLoop.h"
#include "kit/net/HttpSafety.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace kit {

std::function<void(const std::string& url)> UrlOpener::onWillOpen;
std::function<void(const std::string& url, UrlOpener::Failure why)> UrlOpener::onCouldNotOpen;

namespace {

UrlOpener::Launcher& launcher()
{
    static UrlOpener::Launcher current;
    return current;
}

// The launcher and the listener are plain statics, made before main: their reset is registered then.
const bool resetRegistered = [] {
    ProcessState::onReset(ProcessState::Stage::Objects, [] {
        launcher() = {};
        UrlOpener::onWillOpen = {};
        UrlOpener::onCouldNotOpen = {};
    });
    return true;
}();

} // namespace

bool UrlOpener::canOpen(std::string_view url)
{
    return HttpSafety::normalizedWebUrl(url).has_value();
}

bool UrlOpener::open(std::string_view url)
{
    auto address = HttpSafety::normalizedWebUrl(url);
    if (!address) {
        couldNotOpen(std::string(url), Failure::NotAWebAddress);
        return false;
    }
    std::vector<std::string> arguments { "xdg-open", *address };
    if (!launcher())
        return spawn(arguments);
    if (!launcher()(arguments)) {
        couldNotOpen(*address, Failure::NoBrowser);
        return false;
    }
    willOpen(*address);
    return true;
}

void UrlOpener::willOpen(const std::string& url)
{
    if (onWillOpen)
        onWillOpen(url);
}

void UrlOpener::couldNotOpen(const std::string& url, Failure why)
{
    if (onCouldNotOpen)
        onCouldNotOpen(url, why);
}

void UrlOpener::setLauncher(Launcher replacement)
{
    launcher() = std::move(replacement);
}

// xdg-open's output (the browsers it tried and did not find) would only clutter the terminal the
// app was started from: it goes to /dev/null, and its exit status says whether the address opened.
// Until it says so nothing has left the app: the app resigns only for a browser that has the
// address, so a failure never reads as a return from one.
bool UrlOpener::spawn(const std::vector<std::string>& arguments)
{
    std::vector<char*> argv;
    for (const auto& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    const bool started = ::posix_spawnp(&child, argv[0], &quiet, nullptr, argv.data(), environ) == 0;
    posix_spawn_file_actions_destroy(&quiet);
    if (!started) {
        couldNotOpen(arguments.back(), Failure::NoBrowser);
        return false;
    }
    // xdg-open hands the address to the browser and ends; collect it so it leaves no zombie, and
    // tell the main thread how it ended.
    DispatchQueue::global().async([child, url = arguments.back()] {
        int status = 0;
        const bool opened = ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
        RunLoop::main().post([url, opened] {
            if (opened)
                willOpen(url);
            else
                couldNotOpen(url, Failure::NoBrowser);
        });
    });
    return true;
}

} // namespace kit
