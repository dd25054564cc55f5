// NurriVideo: binds the main run loop, connects the application to the platform and runs it with
// the app's delegate, in an SDL window or headless (--headless, --script FILE, --manual-clock).

#include "kit/base/AppFolders.h"
#include "kit/base/FileStore.h"
#include "kit/base/InstanceLock.h"
#include "kit/base/RunLoop.h"
#include "kit/ui/Application.h"
#include "src/app/AppDelegate.h"
#include "src/app/AppEnvironment.h"

#include <iostream>

int main(int argc, char** argv)
{
    kit::RunLoop::main().bindToCurrentThread();
    auto options = kit::Application::RunOptions::parse(argc, argv);
    // Two copies on one home would each overwrite what the other stored.
    auto instance = kit::InstanceLock::acquire(kit::AppFolders::home() / ".instance.lock");
    if (!instance) {
        std::cerr << "nurrivideo: another NurriVideo is already running on " << kit::AppFolders::home().string() << '\n';
        return 1;
    }
    for (const auto& folder : { kit::AppFolders::config(), kit::AppFolders::caches() })
        kit::FileStore::removeLeftoverTemporaries(folder);
    auto& application = kit::Application::shared();
    AppEnvironment::connect(application, options.headless);
    return application.run(options, AppDelegate::make());
}
