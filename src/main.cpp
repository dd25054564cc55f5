// NurriVideo: binds the main run loop, connects the application to the platform and runs it with
// the app's delegate, in an SDL window or headless (--headless, --script FILE, --manual-clock).

#include "kit/base/RunLoop.h"
#include "kit/ui/Application.h"
#include "src/app/AppDelegate.h"
#include "src/app/AppEnvironment.h"

int main(int argc, char** argv)
{
    kit::RunLoop::main().bindToCurrentThread();
    auto options = kit::Application::RunOptions::parse(argc, argv);
    auto& application = kit::Application::shared();
    AppEnvironment::connect(application, options.headless);
    return application.run(options, AppDelegate::make());
}
