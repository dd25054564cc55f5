/*
 * Runs the main run loop with no window; the key window is rendered to a file only when snapshot()
 * is called.
 */
#include "kit/ui/HeadlessBackend.h"

#include "kit/base/RunLoop.h"
#include "kit/ui/Application.h"
#include "kit/ui/Renderer.h"

namespace kit {

int HeadlessBackend::run()
{
    RunLoop::main().run();
    return 0;
}

bool HeadlessBackend::snapshot(const std::filesystem::path& path)
{
    auto window = Application::shared().keyWindow();
    return window && Renderer::snapshot(*window, path);
}

} // namespace kit
