// nurrivideo-list-bench LIST COUNT [HOME]
// One long list from the server, the page that shows it, headless, on the real clock. LIST is
//   ads        the home page with COUNT banner ads
//   sections   the home page with COUNT home sections (without tiles)
//   hot        the search page with COUNT hot terms
//   years      a category's grid page with COUNT years
//   relaunch   the home page again in HOME (a folder a `sections` run kept), its server gone:
//              what the cached "HomeType.plist" costs a launch
// The devserver runs as a process of its own (so the figures are the app's alone) on a copy of
// the sample catalogue whose list is COUNT small entries (tests/support/LongLists.h). Printed:
//   idle-s       from making the page to the page idle: every reply taken in, laid out, drawn once
//   peak-rss-mb  the process's peak resident set
//   views        the views in the window once idle
//   hometype-kb  the size of "HomeType.plist" once idle
// With HOME given, the home folder is kept there (for a later `relaunch`); else it is removed.
#include "arguments.h"
#include "kit/base/AppFolders.h"
#include "kit/base/RunLoop.h"
#include "kit/base/Settings.h"
#include "kit/net/ReachabilityMonitor.h"
#include "kit/ui/Application.h"
#include "kit/ui/HeadlessBackend.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Window.h"
#include "src/api/KSBNetInterface.h"
#include "src/app/AppEnvironment.h"
#include "src/browse/ClassDetailsViewController.h"
#include "src/browse/RecommendViewController.h"
#include "src/browse/SearchViewController.h"
#include "src/store/ArchiveFile.h"
#include "tests/support/LongLists.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// The catalogue's list `key` in `file` replaced by `count` entries like `entry`.
void lengthen(const fs::path& folder, const char* file, const char* key, int count, kit::Value entry)
{
    longlists::replaceList(folder, file, key,
        longlists::repeated(kit::Array { std::move(entry) }, static_cast<std::size_t>(count)));
}

struct Server {
    pid_t pid { -1 };
};

// The devserver on a free port, writing its addresses into the app's settings.
Server startServer(const fs::path& data)
{
    int out[2];
    if (::pipe(out) != 0)
        std::exit(1);
    Server server;
    server.pid = ::fork();
    if (server.pid == 0) {
        ::dup2(out[1], STDOUT_FILENO);
        ::close(out[0]);
        ::execl(NV_DEVSERVER_BINARY, NV_DEVSERVER_BINARY, "--port", "0", "--data", data.c_str(), "--quiet",
            "--configure-app", static_cast<char*>(nullptr));
        std::_Exit(127);
    }
    ::close(out[1]);
    // The first line ("listening on ...") comes once the server listens and the settings are written.
    std::FILE* lines = ::fdopen(out[0], "r");
    char line[256];
    if (!std::fgets(line, sizeof line, lines)) {
        std::fprintf(stderr, "the devserver did not start\n");
        std::exit(1);
    }
    kit::Settings::shared().reload();
    return server;
}

void stopServer(const Server& server)
{
    if (server.pid <= 0)
        return;
    ::kill(server.pid, SIGTERM);
    ::waitpid(server.pid, nullptr, 0);
}

std::shared_ptr<kit::ViewController> makePage(const std::string& list)
{
    if (list == "hot")
        return std::make_shared<SearchViewController>();
    if (list == "years") {
        auto grid = std::make_shared<ClassDetailsViewController>();
        grid->setTitile("电影");
        grid->setId(kit::Value(1));
        return grid;
    }
    return std::make_shared<RecommendViewController>();
}

// Every reply taken in, and what the replies posted run, twice over (a reply may start another).
bool settle()
{
    auto& loop = kit::RunLoop::main();
    for (int round = 0; round < 3; ++round) {
        if (!loop.runUntil([] { return KSBNetInterface::operationsInFlight() == 0; }, 1200))
            return false;
        auto ran = std::make_shared<bool>(false);
        loop.post([ran] { *ran = true; });
        loop.runUntil([ran] { return *ran; }, 1200);
    }
    return true;
}

double peakRssMb()
{
    rusage usage {};
    ::getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: nurrivideo-list-bench ads|sections|hot|years|relaunch COUNT [HOME]\n");
        return 2;
    }
    const std::string list = argv[1];
    const int count = bench::numberArgument<int>(argv[2], "COUNT");
    fs::path home;
    if (argc > 3) {
        home = argv[3];
        fs::create_directories(home);
    } else {
        char pattern[] = "/tmp/nv-list-XXXXXX";
        home = ::mkdtemp(pattern);
    }
    ::setenv("NURRIVIDEO_HOME", home.c_str(), 1);

    Server server;
    if (list != "relaunch") {
        const fs::path data = home / "catalogue";
        fs::remove_all(data);
        fs::copy(NV_DEVSERVER_DATA_DIR, data, fs::copy_options::recursive);
        if (list == "ads")
            lengthen(data, "home.json", "HomeAd", count, longlists::adEntry());
        else if (list == "sections")
            lengthen(data, "home.json", "HomeType", count, longlists::sectionEntry());
        else if (list == "hot")
            lengthen(data, "home.json", "HotSearch", count, longlists::hotTermEntry());
        else if (list == "years")
            lengthen(data, "classes.json", "Years", count, longlists::filterEntry());
        server = startServer(data);
    }

    kit::RunLoop::main().bindToCurrentThread();
    kit::ReachabilityMonitor::setOverride(kit::NetworkStatus::WiFi);
    AppEnvironment::connect(kit::Application::shared(), true);
    auto window = kit::Window::make();
    window->makeKeyAndVisible();

    const auto start = std::chrono::steady_clock::now();
    window->setRootViewController(kit::NavigationController::make(makePage(list)));
    kit::RunLoop::main().runPending();
    const bool settled = settle();
    window->layoutIfNeeded();
    kit::HeadlessBackend::snapshot(home / "idle.png");
    const double idle = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    const fs::path homeType = kit::AppFolders::caches() / std::string(ArchiveFile::kHomeTypeFile);
    const double homeTypeKb = fs::exists(homeType) ? static_cast<double>(fs::file_size(homeType)) / 1024.0 : 0;
    std::printf("list=%s count=%d idle-s=%.2f peak-rss-mb=%.0f views=%zu hometype-kb=%.0f%s\n", list.c_str(), count,
        idle, peakRssMb(), longlists::viewsUnder(*window), homeTypeKb, settled ? "" : " (not settled)");

    stopServer(server);
    // The picture cache may still be writing in the background.
    std::error_code error;
    if (argc <= 3)
        fs::remove_all(home, error);
    // The pages and the loop's pending work go with the process.
    std::fflush(stdout);
    std::_Exit(0);
}
