// NurriVideo: reads the command line, binds the main run loop, connects the application to the
// platform and runs it with the app's delegate, in an SDL window or headless (--headless,
// --script FILE, --manual-clock, --scale N; --help says more).

#include "kit/base/AppFolders.h"
#include "kit/base/FileStore.h"
#include "kit/base/InstanceLock.h"
#include "kit/base/RunLoop.h"
#include "kit/ui/Application.h"
#include "kit/ui/SignalWatcher.h"
#include "src/app/AppDelegate.h"
#include "src/app/AppEnvironment.h"

#include <iostream>
#include <system_error>

namespace {

constexpr int kUsageError = 2;

} // namespace

int main(int argc, char** argv)
{
    // SIGINT and SIGTERM end the app through its normal quit however early they come: the watcher is
    // made before anything slow (on a loaded machine the start takes seconds), so a signal never
    // meets the default action.
    auto signals = kit::SignalWatcher::quittingTheApplication();
    auto options = kit::Application::RunOptions::parse(argc, argv);
    if (!options.error.empty()) {
        std::cerr << "nurrivideo: " << options.error << "\nTry 'nurrivideo --help' for more information.\n";
        return kUsageError;
    }
    if (options.showHelp) {
        std::cout << kit::Application::RunOptions::help("nurrivideo");
        return 0;
    }
    if (options.showVersion) {
        std::cout << "NurriVideo " << NV_VERSION << '\n';
        return 0;
    }
    // Two copies on one home would each overwrite what the other stored.
    const auto home = kit::AppFolders::home();
    auto instance = kit::InstanceLock::acquire(home / ".instance.lock");
    if (instance.outcome == kit::InstanceLock::Outcome::HeldElsewhere) {
        std::cerr << "nurrivideo: another NurriVideo is already running on " << home.string() << '\n';
        return 1;
    }
    if (instance.outcome != kit::InstanceLock::Outcome::Acquired) {
        std::cerr << "nurrivideo: cannot write to the home folder " << home.string() << ": "
                  << std::generic_category().message(instance.error) << '\n';
        return 1;
    }
    for (const auto& folder :
        { kit::AppFolders::config(), kit::AppFolders::caches(), kit::AppFolders::downloadsTemp() })
        kit::FileStore::removeLeftoverTemporaries(folder);
    kit::RunLoop::main().bindToCurrentThread();
    auto& application = kit::Application::shared();
    AppEnvironment::connect(application, options.headless);
    return application.run(options, std::make_shared<AppDelegate>());
}
