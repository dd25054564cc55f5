// A download job driven as the HTTP worker drives it, on the test's own thread: the body handed
// over 16 kB at a time, as libcurl does, and what the job answers for each piece.
#include "kit/base/DispatchQueue.h"
#include "kit/net/DownloadJob.h"
#include "tests/support/Awaiting.h"
#include "tests/support/DiskFaults.h"
#include "tests/support/FreshProcess.h"

#include <gtest/gtest.h>

#include <fstream>
#include <unistd.h>

namespace kit {
namespace {

namespace DiskFaults = testing::DiskFaults;

// The process's resident memory, in bytes.
std::int64_t residentBytes()
{
    std::ifstream statm("/proc/self/statm");
    std::int64_t size = 0;
    std::int64_t resident = 0;
    statm >> size >> resident;
    return resident * ::sysconf(_SC_PAGESIZE);
}

class DownloadJobTest : public testing::FreshProcess {
protected:
    void TearDown() override
    {
        DiskFaults::openGate(DiskFaults::FileStep::Write);
        EXPECT_TRUE(awaiting::pollUntil([] { return DispatchQueue::blocksInFlight() == 0; }));
        FreshProcess::TearDown();
    }

    // A job whose runs go nowhere: the worker it is handed to is gone, and the test stands in for it.
    std::shared_ptr<DownloadJob> startedJob()
    {
        auto job = std::make_shared<DownloadJob>(
            DownloadJob::Settings {
                .url = "http://127.0.0.1:9/episode.mp4",
                .destination = home() / "episode.mp4",
                .partialPath = partialPath(),
                .userAgent = "test",
            },
            [](const DownloadEvent&) {});
        auto gone = std::make_unique<HttpWorker>();
        auto link = gone->link();
        gone.reset();
        job->start(link);
        // The partial file opened, the range worked out: the run would go to the worker now.
        EXPECT_TRUE(awaiting::pollUntil([] { return DispatchQueue::blocksInFlight() == 0; }));
        return job;
    }

    std::filesystem::path partialPath() const { return home() / "episode.mp4.temp"; }
};

// A disk that holds its writes while a 64 MB body comes: the job takes the body until its buffers are
// all at the disk, then pauses the transfer. Memory grows by the backlog's bound (2 MB), not by the
// body: without the bound it would grow by the whole 64 MB.
TEST_F(DownloadJobTest, AHeldDiskPausesTheBodyWithinTheBacklogsBound)
{
    constexpr std::int64_t bodyBytes = 64 << 20;
    constexpr std::int64_t boundBytes = 2 << 20;
    auto job = startedJob();
    DiskFaults::closeGate(DiskFaults::FileStep::Write, partialPath());
    for (const char* line :
        { "HTTP/1.1 200 OK\r\n", "Content-Type: video/mp4\r\n", "Content-Length: 67108864\r\n", "\r\n" })
        ASSERT_TRUE(job->receiveHeaderLine(line)) << line;

    const std::string chunk(16 * 1024, 'x');
    const auto before = residentBytes();
    std::int64_t taken = 0;
    auto intake = HttpJob::BodyIntake::Taken;
    while (taken < bodyBytes && intake == HttpJob::BodyIntake::Taken) {
        intake = job->receiveBody(chunk);
        if (intake == HttpJob::BodyIntake::Taken)
            taken += static_cast<std::int64_t>(chunk.size());
    }
    const auto growth = residentBytes() - before;

    EXPECT_EQ(intake, HttpJob::BodyIntake::Paused) << taken << " bytes taken";
    EXPECT_TRUE(DiskFaults::waitForHeld(DiskFaults::FileStep::Write));
    // A few times the bound: the buffers, the shadow a sanitizer keeps of them (about four times as
    // much under the thread sanitizer) and whatever else the process touched meanwhile.
    EXPECT_LT(growth, 8 * boundBytes) << taken << " bytes taken";
    job->cancel();
}

} // namespace
} // namespace kit
