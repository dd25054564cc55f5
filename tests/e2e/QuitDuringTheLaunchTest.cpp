// The app as a real process quit while its launch still reads the download list: the process ends
// through its normal quit without waiting for the read, however long the disk holds it.
#include "ChildProcess.h"
#include "OfflineHome.h"
#include "kit/base/FileStore.h"
#include "tests/support/Awaiting.h"

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

class QuitDuringTheLaunch : public OfflineHome {
protected:
    QuitDuringTheLaunch()
        : OfflineHome("wifi")
    {
    }

    fs::path records() const { return home() / "caches" / "locationMovie.plist"; }
    fs::path errorsFile() const { return home() / "errors.txt"; }
    std::string errors() const { return kit::FileStore::read(errorsFile()).bytes; }

    // Whether a thread of the process waits in the kernel for a writer of a pipe it opens: the
    // download list, a named pipe that nothing writes, is the only one the app opens.
    static bool waitsToOpenAPipe(pid_t process)
    {
        std::error_code error;
        for (const auto& task : fs::directory_iterator("/proc/" + std::to_string(process) + "/task", error)) {
            std::ifstream channel(task.path() / "wchan");
            std::string waitsIn;
            if (std::getline(channel, waitsIn) && waitsIn == "wait_for_partner")
                return true;
        }
        return false;
    }
};

// The download list is a named pipe that nobody writes: the launch's read of it waits for as long as
// the test wants, as a slow disk or a list of thousands of records would. SIGTERM then ends the app
// with status 0 and no report of the sanitizers, while the read still waits.
TEST_F(QuitDuringTheLaunch, ASignalDuringTheDownloadListsReadEndsTheAppWithoutWaitingForIt)
{
    fs::create_directories(records().parent_path());
    ASSERT_EQ(::mkfifo(records().c_str(), 0600), 0);
    Child app({ NV_APP_EXECUTABLE, "--headless" }, {}, errorsFile());
    ASSERT_TRUE(app.started());
    ASSERT_TRUE(awaiting::pollUntil([&] { return waitsToOpenAPipe(app.pid()); })) << errors();

    // Should the app wait for the read, the watchdog lets it go, so the case fails instead of hanging.
    std::atomic<bool> ended { false };
    std::atomic<bool> letGo { false };
    std::thread watchdog([&] {
        if (awaiting::pollUntil([&] { return ended.load(); }))
            return;
        letGo = true;
        ::close(::open(records().c_str(), O_WRONLY | O_NONBLOCK));
    });
    const int status = app.end(SIGTERM);
    ended = true;
    watchdog.join();
    EXPECT_FALSE(letGo) << "the app ended only once the read was let go";
    EXPECT_EQ(status, 0) << errors();
    EXPECT_EQ(errors().find("Sanitizer"), std::string::npos) << errors();
    EXPECT_EQ(errors().find("runtime error"), std::string::npos) << errors();
}

} // namespace
