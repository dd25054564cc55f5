#include "kit/net/UrlOpener.h"

#include "kit/base/DispatchQueue.h"
#include "kit/base/ProcessState.h"
#include "kit/net/HttpSafety.h"

#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace kit {

std::function<void(const std::string& url)> UrlOpener::onWillOpen;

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
    if (!address)
        return false;
    std::vector<std::string> arguments { "xdg-open", *address };
    if (!(launcher() ? launcher()(arguments) : spawn(arguments)))
        return false;
    if (onWillOpen)
        onWillOpen(*address);
    return true;
}

void UrlOpener::setLauncher(Launcher replacement)
{
    launcher() = std::move(replacement);
}

bool UrlOpener::spawn(const std::vector<std::string>& arguments)
{
    std::vector<char*> argv;
    for (auto& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    pid_t child = 0;
    if (::posix_spawnp(&child, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return false;
    // xdg-open hands the address to the browser and ends; collect it so it leaves no zombie.
    DispatchQueue::global().async([child] {
        int status = 0;
        ::waitpid(child, &status, 0);
    });
    return true;
}

} // namespace kit
