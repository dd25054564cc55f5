#include "TestServer.h"

#include "kit/base/DispatchQueue.h"
#include "kit/base/FileStore.h"
#include "kit/base/RunLoop.h"
#include "kit/net/DownloadJob.h"
#include "kit/net/FileDownloader.h"
#include "kit/net/HttpClient.h"
#include "kit/net/ResumeValidators.h"
#include "tests/support/DiskFaults.h"
#include "tests/support/FreshProcess.h"
#include "tests/support/ProcessState.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <csignal>
#include <fstream>
#include <functional>
#include <linux/magic.h>
#include <map>
#include <spawn.h>
#include <sys/vfs.h>
#include <sys/wait.h>
#include <thread>

extern char** environ;

namespace kit {
namespace {

namespace fs = std::filesystem;
namespace DiskFaults = testing::DiskFaults;
using test::waitFor;

constexpr std::size_t fileSize = 300000;
constexpr std::size_t partialSize = 120000;

std::string patternBytes(std::size_t size)
{
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((i * 131 + i / 251) & 0xFF);
    return bytes;
}

std::string fileBytes(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return { std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>() };
}

void writeFile(const fs::path& path, std::string_view bytes)
{
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Whether the file holds exactly these bytes; on a difference, where it starts (not the bytes).
::testing::AssertionResult holds(const fs::path& path, const std::string& expected)
{
    auto bytes = fileBytes(path);
    if (bytes == expected)
        return ::testing::AssertionSuccess();
    auto differ = std::mismatch(bytes.begin(), bytes.end(), expected.begin(), expected.end()).first - bytes.begin();
    return ::testing::AssertionFailure() << path << " holds " << bytes.size() << " bytes, " << expected.size()
                                         << " expected; they differ from byte " << differ;
}

// What a first answer of `total` bytes without entity tag or date leaves beside a partial file.
void writeValidators(const fs::path& partialPath, std::size_t total)
{
    writeFile(ResumeValidators::pathFor(partialPath),
        R"({"total": )" + std::to_string(total) + R"(, "etag": "", "lastModified": ""})");
}

std::optional<std::size_t> rangeStart(const httplib::Request& request)
{
    auto range = request.get_header_value("Range");
    if (!range.starts_with("bytes=") || !range.ends_with("-"))
        return std::nullopt;
    return std::stoul(range.substr(6, range.size() - 7));
}

// What the downloader reported for one transfer, in order.
struct Report {
    std::vector<std::string> calls;
    std::vector<std::int64_t> increments;
    HttpHeaders headers;
    std::optional<HttpError> failure;
    std::int64_t received { 0 };
    std::int64_t total { 0 };
    int endings { 0 };
};

class FileDownloaderTest : public testing::FreshProcess {
protected:
    void SetUp() override
    {
        FreshProcess::SetUp();
        RunLoop::main().bindToCurrentThread();
        char folderTemplate[] = "/tmp/kit-net-download-XXXXXX";
        m_folder = ::mkdtemp(folderTemplate);
        addRoutes();
        m_server.start();

        m_downloader = FileDownloader::create();
        m_downloader->onResponseHeaders = [this](DownloadTransfer& transfer, const HttpHeaders& headers) {
            auto& report = reportOf(transfer, "headers");
            report.headers = headers;
        };
        m_downloader->onBytesReceived = [this](DownloadTransfer& transfer, std::int64_t increment) {
            auto& report = m_reports[transfer.id()];
            if (report.calls.empty() || report.calls.back() != "bytes")
                report.calls.push_back("bytes");
            report.increments.push_back(increment);
            report.received = transfer.receivedBytes();
        };
        m_downloader->onFinished = [this](DownloadTransfer& transfer) {
            auto& report = reportOf(transfer, "finished");
            report.received = transfer.receivedBytes();
            report.total = transfer.totalBytes();
            ++report.endings;
        };
        m_downloader->onFailed = [this](DownloadTransfer& transfer, const HttpError& error) {
            auto& report = reportOf(transfer, "failed");
            report.failure = error;
            ++report.endings;
        };
    }

    void TearDown() override
    {
        DiskFaults::openSyncGate();
        DiskFaults::openGate(DiskFaults::FileStep::Open);
        DiskFaults::openGate(DiskFaults::FileStep::Write);
        DiskFaults::openGate(DiskFaults::FileStep::Rename);
        DiskFaults::failSyncs(0);
        DiskFaults::unlimitSpace();
        DiskFaults::tallyWrites({});
        m_downloader.reset();
        fs::remove_all(m_folder);
        FreshProcess::TearDown();
    }

    Report& reportOf(DownloadTransfer& transfer, const std::string& call)
    {
        EXPECT_TRUE(RunLoop::main().isMainThread());
        auto& report = m_reports[transfer.id()];
        report.calls.push_back(call);
        return report;
    }

    void addRoutes()
    {
        auto& routes = m_server.routes();
        routes.Get("/file", [this](const httplib::Request& request, httplib::Response& response) {
            m_userAgent = request.get_header_value("User-Agent");
            m_acceptEncoding = request.get_header_value("Accept-Encoding");
            serve(request, response);
        });
        routes.Get("/ignores-range", [this](const httplib::Request&, httplib::Response& response) {
            response.set_content(m_content, "video/mp4");
        });
        routes.Get("/other-416", [this](const httplib::Request& request, httplib::Response& response) {
            if (!rangeStart(request))
                return response.set_content(m_content, "video/mp4");
            response.status = 416;
            response.set_header("Content-Range", "bytes */1");
        });
        routes.Get("/always-416", [](const httplib::Request&, httplib::Response& response) {
            response.status = 416;
            response.set_header("Content-Range", "bytes */1");
        });
        routes.Get("/answer", [this](const httplib::Request& request, httplib::Response& response) {
            if (m_ifRange.empty())
                m_ifRange = request.get_header_value("If-Range");
            m_answer(request, response);
        });
        routes.Get("/missing", [](const httplib::Request&, httplib::Response& response) {
            response.status = 404;
            response.set_content("no such episode", "text/html");
        });
        routes.Get("/login-page", [](const httplib::Request&, httplib::Response& response) {
            response.set_content("<html>please log in</html>", "text/html");
        });
        routes.Get("/large", [this](const httplib::Request&, httplib::Response& response) {
            response.set_content(m_large, "video/mp4");
        });
        routes.Get("/declares", [this](const httplib::Request&, httplib::Response& response) {
            // A head announcing m_declared bytes, then a few of them.
            response.set_header("Content-Length", m_declared);
            response.set_content_provider("video/mp4", [this](std::size_t offset, httplib::DataSink& sink) {
                if (offset > 0)
                    return false;
                sink.write(m_content.data(), 4096);
                return true;
            });
        });
        routes.Get("/small",
            [](const httplib::Request&, httplib::Response& response) { response.set_content("small", "text/plain"); });
        routes.Get("/hop", [this](const httplib::Request&, httplib::Response& response) {
            response.set_header("X-Hop", "1");
            response.set_redirect(m_server.url("/file"));
        });
        routes.Get("/chunked", [this](const httplib::Request&, httplib::Response& response) {
            response.set_chunked_content_provider("video/mp4", [this](std::size_t offset, httplib::DataSink& sink) {
                auto piece = std::min<std::size_t>(32768, fileSize - offset);
                sink.write(m_content.data() + offset, piece);
                if (offset + piece == fileSize)
                    sink.done();
                return true;
            });
        });
        // The first m_stalls requests send nothing until the server stops; the next ones are served.
        routes.Get("/stall-first", [this](const httplib::Request& request, httplib::Response& response) {
            if (m_stalls-- > 0)
                return m_server.hold();
            serve(request, response);
        });
        // The first partialSize bytes, then nothing until the server stops; ranges are served whole.
        routes.Get("/stops-midway", [this](const httplib::Request& request, httplib::Response& response) {
            if (rangeStart(request))
                return serve(request, response);
            response.set_content_provider(fileSize, "video/mp4",
                [this](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                    if (offset < partialSize) {
                        sink.write(m_content.data() + offset, partialSize - offset);
                        return true;
                    }
                    m_server.hold();
                    return false;
                });
        });
    }

    void serve(const httplib::Request& request, httplib::Response& response)
    {
        auto start = rangeStart(request);
        if (!start)
            return response.set_content(m_content, "video/mp4");
        if (*start >= fileSize) {
            response.status = 416;
            response.set_header("Content-Range", "bytes */" + std::to_string(fileSize));
            return;
        }
        response.status = 206;
        response.set_header("Content-Range",
            "bytes " + std::to_string(*start) + "-" + std::to_string(fileSize - 1) + "/" + std::to_string(fileSize));
        response.set_content(m_content.substr(*start), "video/mp4");
    }

    std::shared_ptr<DownloadTransfer> enqueue(const std::string& path, const std::string& name = "episode")
    {
        return m_downloader->enqueue({ m_server.url(path), destination(name), partial(name), Value("key-" + name) });
    }
    fs::path destination(const std::string& name) const { return m_folder / "DownLoad" / (name + ".mp4"); }
    fs::path partial(const std::string& name) const { return m_folder / "DownLoad" / "temp" / (name + ".mp4.temp"); }

    bool waitForEnd(const std::shared_ptr<DownloadTransfer>& transfer)
    {
        return waitFor([&] { return m_reports[transfer->id()].endings > 0; });
    }

    std::int64_t sum(const std::vector<std::int64_t>& increments) const
    {
        std::int64_t total = 0;
        for (auto increment : increments)
            total += increment;
        return total;
    }

    fs::path m_folder;
    std::string m_content { patternBytes(fileSize) };
    std::string m_large;
    std::string m_declared;
    std::shared_ptr<FileDownloader> m_downloader;
    std::map<std::uint64_t, Report> m_reports;
    std::string m_userAgent;
    std::string m_acceptEncoding;
    std::atomic<int> m_stalls { 0 };
    // Whether the stalls asked for are taken. Not the request count: the server counts a request
    // before its handler runs, and a retry's handler could take the stall meant for the first.
    bool stallsTaken() const { return m_stalls <= 0; }
    std::function<void(const httplib::Request&, httplib::Response&)> m_answer;
    std::string m_ifRange;
    // Last, so it stops before the members its handlers read are gone.
    test::TestServer m_server;
};

TEST_F(FileDownloaderTest, DownloadsIntoThePartialFileAndRenamesItWhenComplete)
{
    auto transfer = enqueue("/file");
    ASSERT_TRUE(waitForEnd(transfer));
    auto& report = m_reports[transfer->id()];
    EXPECT_EQ(report.calls, (std::vector<std::string> { "headers", "bytes", "finished" }));
    EXPECT_EQ(fileBytes(destination("episode")), m_content);
    EXPECT_FALSE(fs::exists(partial("episode")));
    EXPECT_EQ(report.received, static_cast<std::int64_t>(fileSize));
    EXPECT_EQ(report.total, static_cast<std::int64_t>(fileSize));
    EXPECT_EQ(report.headers.value("Content-Length"), std::to_string(fileSize));
    EXPECT_EQ(transfer->state(), DownloadTransfer::State::Finished);
    EXPECT_EQ(transfer->info().stringValue(), "key-episode");
    EXPECT_EQ(m_userAgent, FileDownloader::userAgent);
    EXPECT_EQ(m_acceptEncoding, "");
}

// The body reaches the partial file in writes of at most the set size, however that size falls
// against the pieces the worker gathers (a size that divides none of them, one larger than a piece),
// and the file ends whole. Fewer writes than the body needs at that size would mean a piece went whole.
TEST_F(FileDownloaderTest, TheBodyReachesTheDiskInWritesOfAtMostTheSetSize)
{
    for (std::size_t writeBytes : { std::size_t { 1000 }, std::size_t { 64 * 1024 }, std::size_t { 1 << 20 } }) {
        SCOPED_TRACE(writeBytes);
        auto name = "episode-" + std::to_string(writeBytes);
        DiskFaults::tallyWrites(partial(name));
        m_downloader->setWriteBytes(writeBytes);
        auto transfer = enqueue("/file", name);
        ASSERT_TRUE(waitForEnd(transfer));
        EXPECT_EQ(m_reports[transfer->id()].calls.back(), "finished");
        EXPECT_TRUE(holds(destination(name), m_content));
        auto tally = DiskFaults::writesTallied();
        EXPECT_LE(tally.largest, writeBytes);
        EXPECT_GE(tally.writes, static_cast<int>((fileSize + writeBytes - 1) / writeBytes));
    }
}

// Unless told otherwise, a file on a disk takes the body in writes of the size that costs least there,
// and a file in memory (tmpfs) a whole piece at a time.
TEST_F(FileDownloaderTest, TheWriteSizeFollowsTheFileSystemOfThePartialFile)
{
    auto onTmpfs = [](const fs::path& folder) {
        struct statfs status { };
        return ::statfs(folder.c_str(), &status) == 0 && status.f_type == TMPFS_MAGIC;
    };
    if (onTmpfs(m_folder) || !onTmpfs("/dev/shm"))
        GTEST_SKIP() << "needs /tmp on a disk and /dev/shm in memory";
    char memoryTemplate[] = "/dev/shm/kit-net-download-XXXXXX";
    fs::path inMemory = ::mkdtemp(memoryTemplate);
    struct Case {
        fs::path folder;
        bool inMemory;
    };
    for (const auto& [folder, memory] : { Case { m_folder / "disk", false }, Case { inMemory, true } }) {
        SCOPED_TRACE(folder);
        fs::create_directories(folder);
        DiskFaults::tallyWrites(folder / "episode.mp4.temp");
        auto transfer = m_downloader->enqueue(
            { m_server.url("/file"), folder / "episode.mp4", folder / "episode.mp4.temp", Value("key") });
        ASSERT_TRUE(waitForEnd(transfer));
        EXPECT_TRUE(holds(folder / "episode.mp4", m_content));
        auto largest = DiskFaults::writesTallied().largest;
        if (memory)
            EXPECT_GT(largest, DownloadJob::diskWriteBytes) << "a whole piece in one write";
        else
            EXPECT_EQ(largest, DownloadJob::diskWriteBytes);
    }
    fs::remove_all(inMemory);
}

TEST_F(FileDownloaderTest, ResumesWithARangeAndCountsTheBytesOnDiskFirst)
{
    fs::create_directories(partial("episode").parent_path());
    writeFile(partial("episode"), std::string_view(m_content).substr(0, partialSize));
    writeValidators(partial("episode"), fileSize);
    auto transfer = enqueue("/file");
    ASSERT_TRUE(waitForEnd(transfer));
    auto& report = m_reports[transfer->id()];
    ASSERT_EQ(report.calls, (std::vector<std::string> { "headers", "bytes", "finished" }));
    EXPECT_EQ(report.headers.value("Content-Range"), "bytes 120000-299999/300000");
    EXPECT_EQ(report.increments.front(), static_cast<std::int64_t>(partialSize));
    EXPECT_EQ(sum(report.increments), static_cast<std::int64_t>(fileSize));
    EXPECT_EQ(report.total, static_cast<std::int64_t>(fileSize));
    EXPECT_EQ(fileBytes(destination("episode")), m_content);
}

TEST_F(FileDownloaderTest, UnusableRangeAnswersRestartFromZero)
{
    struct Case {
        std::string path;
        std::size_t requests;
    };
    const std::vector<Case> cases {
        { "/ignores-range", 1 }, // a 200 to a Range request starts the partial file afresh
        { "/other-416", 2 },     // a 416 whose total is not the partial size: ask again without a range
    };
    for (auto& testCase : cases) {
        SCOPED_TRACE(testCase.path);
        auto name = testCase.path.substr(1);
        fs::create_directories(partial(name).parent_path());
        writeFile(partial(name), "stale bytes of another file");
        writeValidators(partial(name), fileSize);
        auto before = m_server.requestCount();
        auto transfer = enqueue(testCase.path, name);
        ASSERT_TRUE(waitForEnd(transfer));
        auto& report = m_reports[transfer->id()];
        EXPECT_EQ(report.calls.back(), "finished");
        EXPECT_EQ(static_cast<std::size_t>(m_server.requestCount() - before), testCase.requests);
        EXPECT_EQ(fileBytes(destination(name)), m_content);
        EXPECT_EQ(sum(report.increments), static_cast<std::int64_t>(fileSize));
    }
}

// Resuming 4,000 bytes of a 10,000-byte file whose first answer said ETag "v1": each answer either
// ends in the whole file, or fails and leaves the partial file as it was (or as far as it got).
TEST_F(FileDownloaderTest, AResumedTransferEndsWholeOrNotAtAll)
{
    using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;
    const std::string oldFile = patternBytes(10000);
    std::string newFile = oldFile;
    std::reverse(newFile.begin(), newFile.end());
    auto part = [](const std::string& bytes, std::size_t from, std::size_t total, std::string etag = "\"v1\"") {
        return Handler([=](const httplib::Request& request, httplib::Response& response) {
            if (!rangeStart(request)) // asked again without a range: the file as it is now
                return response.set_content(bytes.substr(0, std::min(total, bytes.size())), "video/mp4");
            response.status = 206;
            response.set_header("ETag", etag);
            response.set_header("Content-Range",
                "bytes " + std::to_string(from) + "-" + std::to_string(bytes.size() - 1) + "/" + std::to_string(total));
            response.set_content(bytes.substr(from), "video/mp4");
        });
    };
    struct Case {
        std::string what;
        Handler answer;
        bool keepValidators; // the partial file has its validators beside it
        bool finishes;
        std::string expected; // the finished file, or the partial file after a failure
    };
    std::string head = oldFile.substr(0, 4000);
    const std::vector<Case> cases {
        { "the rest of the same file", part(oldFile, 4000, 10000), true, true, oldFile },
        { "a short range", Handler([&](const httplib::Request&, httplib::Response& response) {
             response.status = 206;
             response.set_header("Content-Range", "bytes 4000-4099/10000");
             response.set_content(oldFile.substr(4000, 100), "video/mp4");
         }),
            true, false, head },
        { "a wrong start", Handler([&](const httplib::Request&, httplib::Response& response) {
             response.status = 206;
             response.set_header("Content-Range", "bytes 0-9999/10000");
             response.set_content(oldFile, "video/mp4");
         }),
            true, false, head },
        { "a changed total", part(newFile + newFile, 4000, 20000), true, true, newFile + newFile },
        { "a changed entity tag", part(newFile, 4000, 10000, "\"v2\""), true, true, newFile },
        { "a 200 to the resumed request", Handler([&](const httplib::Request&, httplib::Response& response) {
             response.set_content(newFile, "video/mp4");
         }),
            true, true, newFile },
        { "a 416 for another size", Handler([&](const httplib::Request& request, httplib::Response& response) {
             if (!rangeStart(request))
                 return response.set_content(newFile, "video/mp4");
             response.status = 416;
             response.set_header("Content-Range", "bytes */4000");
         }),
            true, true, newFile },
        { "no Content-Length, whole", Handler([&](const httplib::Request&, httplib::Response& response) {
             response.status = 206;
             response.set_header("Content-Range", "bytes 4000-9999/10000");
             response.set_chunked_content_provider("video/mp4", [&](std::size_t offset, httplib::DataSink& sink) {
                 sink.write(oldFile.data() + 4000 + offset, 6000 - offset);
                 sink.done();
                 return true;
             });
         }),
            true, true, oldFile },
        { "no Content-Length, ending early", Handler([&](const httplib::Request&, httplib::Response& response) {
             response.status = 206;
             response.set_header("Content-Range", "bytes 4000-9999/10000");
             response.set_chunked_content_provider("video/mp4", [&](std::size_t, httplib::DataSink& sink) {
                 sink.write(oldFile.data() + 4000, 3000);
                 sink.done();
                 return true;
             });
         }),
            true, false, oldFile.substr(0, 7000) },
        { "a cut connection", Handler([&](const httplib::Request&, httplib::Response& response) {
             response.status = 206;
             response.set_header("Content-Range", "bytes 4000-9999/10000");
             response.set_content_provider(6000, "video/mp4",
                 [&](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                     if (offset > 0)
                         return false;
                     sink.write(oldFile.data() + 4000, 2000);
                     return true;
                 });
         }),
            true, false, oldFile.substr(0, 6000) },
        { "an error page", Handler([&](const httplib::Request&, httplib::Response& response) {
             response.set_content("<html>please log in</html>", "text/html; charset=utf-8");
         }),
            true, false, head },
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.what);
        fs::remove_all(m_folder / "DownLoad");
        fs::create_directories(partial("episode").parent_path());
        writeFile(partial("episode"), head);
        if (testCase.keepValidators)
            writeFile(ResumeValidators::pathFor(partial("episode")),
                R"({"total": 10000, "etag": "\"v1\"", "lastModified": ""})");
        m_answer = testCase.answer;
        m_ifRange.clear();
        auto transfer = enqueue("/answer");
        ASSERT_TRUE(waitForEnd(transfer));
        auto& report = m_reports[transfer->id()];
        EXPECT_EQ(report.calls.back(), testCase.finishes ? "finished" : "failed");
        EXPECT_EQ(m_ifRange, testCase.keepValidators ? "\"v1\"" : "");
        if (testCase.finishes) {
            EXPECT_EQ(fileBytes(destination("episode")), testCase.expected);
            EXPECT_FALSE(fs::exists(partial("episode")));
            EXPECT_FALSE(fs::exists(ResumeValidators::pathFor(partial("episode"))));
            EXPECT_EQ(report.received, static_cast<std::int64_t>(testCase.expected.size()));
        } else {
            EXPECT_FALSE(fs::exists(destination("episode")));
            EXPECT_EQ(fileBytes(partial("episode")), testCase.expected);
        }
    }
}

TEST_F(FileDownloaderTest, AResumedRequestAsksForTheSameFileOnly)
{
    fs::create_directories(partial("episode").parent_path());
    writeFile(partial("episode"), std::string_view(m_content).substr(0, partialSize));
    writeFile(ResumeValidators::pathFor(partial("episode")),
        R"({"total": 300000, "etag": "", "lastModified": "Sun, 13 Dec 2026 10:00:00 GMT"})");
    m_answer = [this](const httplib::Request& request, httplib::Response& response) { serve(request, response); };
    auto transfer = enqueue("/answer");
    ASSERT_TRUE(waitForEnd(transfer));
    EXPECT_EQ(m_ifRange, "Sun, 13 Dec 2026 10:00:00 GMT");
    EXPECT_EQ(fileBytes(destination("episode")), m_content);
}

TEST_F(FileDownloaderTest, A416ForTheWholeFileCompletesIt)
{
    fs::create_directories(partial("episode").parent_path());
    writeFile(partial("episode"), m_content);
    writeValidators(partial("episode"), fileSize);
    auto transfer = enqueue("/file");
    ASSERT_TRUE(waitForEnd(transfer));
    auto& report = m_reports[transfer->id()];
    EXPECT_EQ(report.calls, (std::vector<std::string> { "headers", "bytes", "finished" }));
    EXPECT_EQ(report.received, static_cast<std::int64_t>(fileSize));
    EXPECT_EQ(fileBytes(destination("episode")), m_content);
}

TEST_F(FileDownloaderTest, A416ThatPersistsRestartsOnceThenFails)
{
    fs::create_directories(partial("episode").parent_path());
    writeFile(partial("episode"), "partial");
    auto transfer = enqueue("/always-416");
    ASSERT_TRUE(waitForEnd(transfer));
    auto& report = m_reports[transfer->id()];
    EXPECT_EQ(report.calls, (std::vector<std::string> { "failed" }));
    EXPECT_EQ(report.failure->description, "Request failed: Range Not Satisfiable (416)");
    EXPECT_EQ(m_server.requestCount(), 2);
    EXPECT_FALSE(fs::exists(destination("episode")));
}

TEST_F(FileDownloaderTest, OtherStatusesFailAndKeepThePartialFile)
{
    fs::create_directories(partial("episode").parent_path());
    writeFile(partial("episode"), "first bytes");
    auto transfer = enqueue("/missing");
    ASSERT_TRUE(waitForEnd(transfer));
    auto& report = m_reports[transfer->id()];
    EXPECT_EQ(report.calls, (std::vector<std::string> { "failed" }));
    EXPECT_EQ(report.failure->description, "Request failed: Not Found (404)");
    EXPECT_EQ(fileBytes(partial("episode")), "first bytes");
    EXPECT_FALSE(fs::exists(destination("episode")));
}

// A partial file whose validators were never written (the run was killed after its first bytes) is
// of a file that may have changed since: it is fetched again from zero, never resumed with a bare
// range that would splice the old first bytes to the new rest.
TEST_F(FileDownloaderTest, APartialFileWithoutValidatorsStartsFromZero)
{
    const std::string oldFile = patternBytes(10000);
    for (std::size_t newSize : { 10000, 15000 }) {
        SCOPED_TRACE(newSize);
        std::string newFile = patternBytes(newSize + 1).substr(1);
        fs::remove_all(m_folder / "DownLoad");
        fs::create_directories(partial("episode").parent_path());
        writeFile(partial("episode"), std::string_view(oldFile).substr(0, 4000));
        std::vector<std::string> ranges;
        // A server that answers any range of the file as it is now, If-Range or not.
        m_answer = [&](const httplib::Request& request, httplib::Response& response) {
            ranges.push_back(request.get_header_value("Range"));
            auto start = rangeStart(request);
            if (!start)
                return response.set_content(newFile, "video/mp4");
            response.status = 206;
            response.set_header("Content-Range",
                "bytes " + std::to_string(*start) + "-" + std::to_string(newSize - 1) + "/" + std::to_string(newSize));
            response.set_content(newFile.substr(*start), "video/mp4");
        };
        auto transfer = enqueue("/answer");
        ASSERT_TRUE(waitForEnd(transfer));
        EXPECT_EQ(m_reports[transfer->id()].calls.back(), "finished");
        EXPECT_EQ(ranges, (std::vector<std::string> { "" }));
        EXPECT_TRUE(holds(destination("episode"), newFile));
    }
}

// What the first answer said is on disk before the first byte of the body, without waiting for a
// sync: a run killed at any moment after its first bytes can resume.
TEST_F(FileDownloaderTest, TheValidatorsAreOnDiskBeforeTheFirstByte)
{
    DiskFaults::closeSyncGate();
    auto transfer = enqueue("/stops-midway");
    EXPECT_TRUE(waitFor([&] { return FileStore::fileSize(partial("episode")).value_or(0) > 0; }));
    EXPECT_TRUE(fs::exists(ResumeValidators::pathFor(partial("episode"))));
    DiskFaults::openSyncGate();
    m_downloader->cancel(transfer);
}

// A sync that takes long (a slow card) holds up neither the worker, which serves every other exchange,
// nor the main thread's cancel; a cancel that returns during the final sync keeps the file from
// taking its name.
TEST_F(FileDownloaderTest, ASlowSyncHoldsUpNeitherOtherRequestsNorCancel)
{
    DiskFaults::closeSyncGate();
    auto transfer = enqueue("/file");
    ASSERT_TRUE(DiskFaults::waitForHeldSync());

    std::optional<HttpResult> other;
    HttpClient().send(HttpRequest::get(m_server.url("/small")), [&](const HttpResult& result) { other = result; });
    EXPECT_TRUE(waitFor([&] { return other.has_value(); }));
    EXPECT_EQ(DiskFaults::syncsHeld(), 1) << "the other request waited for the sync";

    // Should cancel wait for the sync, the gate opens after a while so that the test ends.
    std::mutex mutex;
    std::condition_variable returned;
    bool cancelReturned = false;
    std::thread watchdog([&] {
        std::unique_lock lock(mutex);
        if (!returned.wait_for(lock, std::chrono::duration<double>(awaiting::kWatchdog),
                [&] { return cancelReturned; }))
            DiskFaults::openSyncGate();
    });
    auto callsBefore = m_reports[transfer->id()].calls;
    m_downloader->cancel(transfer);
    bool heldWhenCancelReturned = DiskFaults::syncsHeld() == 1;
    {
        std::lock_guard lock(mutex);
        cancelReturned = true;
    }
    returned.notify_all();
    watchdog.join();
    EXPECT_TRUE(heldWhenCancelReturned) << "cancel waited for the sync";

    DiskFaults::openSyncGate();
    ASSERT_TRUE(waitFor([] { return kit::DispatchQueue::blocksInFlight() == 0; }));
    ASSERT_TRUE(test::drained());
    EXPECT_EQ(m_reports[transfer->id()].calls, callsBefore);
    EXPECT_FALSE(fs::exists(destination("episode")));
    EXPECT_TRUE(holds(partial("episode"), m_content));
}

// A disk whose writes stall (a slow card) holds up neither the worker's other exchanges nor the rest
// of the body, which waits in memory up to a bound and then pauses the transfer; once the disk goes on
// the file ends whole.
TEST_F(FileDownloaderTest, HeldWritesHoldUpNoOtherRequestAndTheFileEndsWhole)
{
    m_large = patternBytes(8 << 20);
    DiskFaults::closeGate(DiskFaults::FileStep::Write, partial("episode"));
    auto transfer = enqueue("/large");
    ASSERT_TRUE(DiskFaults::waitForHeld(DiskFaults::FileStep::Write));

    std::optional<HttpResult> other;
    HttpClient().send(HttpRequest::get(m_server.url("/small")), [&](const HttpResult& result) { other = result; });
    EXPECT_TRUE(waitFor([&] { return other.has_value(); }));
    EXPECT_EQ(DiskFaults::held(DiskFaults::FileStep::Write), 1) << "the other request waited for the write";
    ASSERT_TRUE(other);
    EXPECT_EQ(other->response.body, "small");
    EXPECT_EQ(m_reports[transfer->id()].endings, 0);

    DiskFaults::openGate(DiskFaults::FileStep::Write);
    ASSERT_TRUE(waitForEnd(transfer));
    EXPECT_EQ(m_reports[transfer->id()].calls.back(), "finished");
    EXPECT_TRUE(holds(destination("episode"), m_large));
}

// A disk that stalls before the body (opening the partial file or reading its validators at the start,
// saving the answer's validators at the head) holds up none of the worker's other exchanges either;
// once it goes on the file ends whole.
TEST_F(FileDownloaderTest, AHeldDiskAtTheStartOrTheHeadHoldsUpNoOtherRequest)
{
    struct Case {
        std::string name;
        bool resumed; // part of the file is on disk with its validators
        DiskFaults::FileStep step;
        fs::path path;
    };
    const std::vector<Case> cases {
        // the partial file, at the start
        { "opened", false, DiskFaults::FileStep::Open, partial("opened") },
        // its validators, at the start
        { "read", true, DiskFaults::FileStep::Open, ResumeValidators::pathFor(partial("read")) },
        // the answer's, at the head
        { "saved", false, DiskFaults::FileStep::Rename, ResumeValidators::pathFor(partial("saved")) },
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        if (testCase.resumed) {
            fs::create_directories(partial(testCase.name).parent_path());
            writeFile(partial(testCase.name), std::string_view(m_content).substr(0, partialSize));
            writeValidators(partial(testCase.name), fileSize);
        }
        DiskFaults::closeGate(testCase.step, testCase.path);
        auto transfer = enqueue("/file", testCase.name);
        ASSERT_TRUE(DiskFaults::waitForHeld(testCase.step));

        // Its own each time: a request that waited for the disk in one case may end in the next.
        auto other = std::make_shared<std::optional<HttpResult>>();
        HttpClient().send(HttpRequest::get(m_server.url("/small")),
            [other](const HttpResult& result) { *other = result; });
        EXPECT_TRUE(waitFor([&] { return other->has_value(); }));
        EXPECT_EQ(DiskFaults::held(testCase.step), 1) << "the other request waited for the disk";
        EXPECT_EQ(m_reports[transfer->id()].endings, 0);

        DiskFaults::openGate(testCase.step);
        ASSERT_TRUE(waitForEnd(transfer));
        auto& report = m_reports[transfer->id()];
        EXPECT_EQ(report.calls.back(), "finished");
        if (testCase.resumed) {
            EXPECT_EQ(report.increments.front(), static_cast<std::int64_t>(partialSize));
        }
        EXPECT_TRUE(holds(destination(testCase.name), m_content));
    }
}

// A cancel between the final sync and the rename: either the cancel came in time and the file never
// takes its name, or it came too late and the completion is reported with the file whole. Never a
// whole file at its name that nobody was told of.
TEST_F(FileDownloaderTest, ACancelAtTheRenameEitherStopsItOrLetsTheCompletionBeReported)
{
    for (bool cancelBeforeTheSyncEnds : { true, false }) {
        SCOPED_TRACE(cancelBeforeTheSyncEnds ? "cancel during the sync" : "cancel at the held rename");
        auto name = cancelBeforeTheSyncEnds ? std::string("synced") : std::string("renamed");
        if (cancelBeforeTheSyncEnds)
            DiskFaults::closeSyncGate();
        DiskFaults::closeGate(DiskFaults::FileStep::Rename, destination(name));
        auto transfer = enqueue("/file", name);
        if (cancelBeforeTheSyncEnds)
            ASSERT_TRUE(DiskFaults::waitForHeldSync());
        else
            ASSERT_TRUE(DiskFaults::waitForHeld(DiskFaults::FileStep::Rename));

        auto outcome = m_downloader->cancel(transfer);
        DiskFaults::openSyncGate();
        DiskFaults::openGate(DiskFaults::FileStep::Rename);
        ASSERT_TRUE(waitFor([] { return kit::DispatchQueue::blocksInFlight() == 0; }));
        ASSERT_TRUE(test::drained());
        auto& report = m_reports[transfer->id()];
        if (cancelBeforeTheSyncEnds) {
            EXPECT_EQ(outcome, FileDownloader::CancelOutcome::Cancelled);
            EXPECT_EQ(report.endings, 0);
            EXPECT_FALSE(fs::exists(destination(name)));
            EXPECT_TRUE(holds(partial(name), m_content));
        } else {
            EXPECT_EQ(outcome, FileDownloader::CancelOutcome::AlreadyEnded);
            EXPECT_EQ(report.calls.back(), "finished");
            EXPECT_EQ(report.endings, 1);
            EXPECT_TRUE(holds(destination(name), m_content));
        }
        EXPECT_EQ(m_downloader->cancel(transfer), FileDownloader::CancelOutcome::NotQueued);
    }
}

// A length no disk here can hold (or no size field can) fails the transfer at once as a full disk,
// before anything of it is reported, and leaves no file behind.
TEST_F(FileDownloaderTest, ALengthBeyondTheFreeSpaceFailsAtOnceAsADiskFull)
{
    const std::vector<std::string> lengths { "1000000000000000", "9223372036854775807",
        "1000000000000000000000000000000" };
    for (const auto& length : lengths) {
        SCOPED_TRACE(length);
        m_declared = length;
        auto transfer = enqueue("/declares", "declared" + std::to_string(length.size()));
        ASSERT_TRUE(waitForEnd(transfer));
        auto& report = m_reports[transfer->id()];
        EXPECT_EQ(report.calls, (std::vector<std::string> { "failed" }));
        ASSERT_TRUE(report.failure);
        EXPECT_EQ(report.failure->code, HttpError::Code::DiskFull);
        EXPECT_EQ(report.failure->description, "存储空间不足。");
        EXPECT_FALSE(fs::exists(partial("declared" + std::to_string(length.size()))));
    }
}

// A sync that fails leaves no finished file: the transfer fails with the disk's error and keeps its
// bytes for the next attempt.
TEST_F(FileDownloaderTest, AFailedSyncFailsTheTransfer)
{
    struct Case {
        int error;
        HttpError::Code code;
    };
    for (auto testCase : { Case { EIO, HttpError::Code::WriteFailed }, Case { ENOSPC, HttpError::Code::DiskFull } }) {
        SCOPED_TRACE(testCase.error);
        fs::remove_all(m_folder / "DownLoad");
        DiskFaults::failSyncs(testCase.error);
        auto transfer = enqueue("/file");
        ASSERT_TRUE(waitForEnd(transfer));
        DiskFaults::failSyncs(0);
        auto& report = m_reports[transfer->id()];
        EXPECT_EQ(report.calls.back(), "failed");
        ASSERT_TRUE(report.failure);
        EXPECT_EQ(report.failure->code, testCase.code);
        EXPECT_FALSE(fs::exists(destination("episode")));
        EXPECT_TRUE(holds(partial("episode"), m_content));
    }
}

// A disk too full to take the answer's validators fails the transfer as a full disk before any byte of
// the body lands: a new partial file goes, and old bytes, once cut, stay without validators, since
// validators on disk are always those of the bytes beside them.
TEST_F(FileDownloaderTest, ValidatorsTheDiskRefusesFailTheTransferBeforeAnyByte)
{
    for (bool resumed : { false, true }) {
        SCOPED_TRACE(resumed ? "old bytes answered whole" : "a new file");
        auto name = resumed ? std::string("old") : std::string("new");
        fs::create_directories(partial(name).parent_path());
        if (resumed) {
            writeFile(partial(name), "stale bytes of another file");
            writeValidators(partial(name), fileSize);
        }
        DiskFaults::limitSpace(m_folder, 0);
        auto transfer = enqueue(resumed ? "/ignores-range" : "/file", name);
        ASSERT_TRUE(waitForEnd(transfer));
        DiskFaults::unlimitSpace();
        auto& report = m_reports[transfer->id()];
        EXPECT_EQ(report.calls.back(), "failed");
        ASSERT_TRUE(report.failure);
        EXPECT_EQ(report.failure->code, HttpError::Code::DiskFull);
        EXPECT_FALSE(fs::exists(destination(name)));
        EXPECT_FALSE(fs::exists(ResumeValidators::pathFor(partial(name))));
        if (resumed)
            EXPECT_EQ(FileStore::fileSize(partial(name)), 0u);
        else
            EXPECT_FALSE(fs::exists(partial(name)));
    }
}

// A page of text in place of the file leaves no empty partial file behind; the bytes of an earlier
// attempt stay (AResumedTransferEndsWholeOrNotAtAll).
TEST_F(FileDownloaderTest, ATextPageLeavesNoFile)
{
    for (std::string path : { "/missing", "/login-page" }) {
        SCOPED_TRACE(path);
        auto transfer = enqueue(path, path.substr(1));
        ASSERT_TRUE(waitForEnd(transfer));
        EXPECT_EQ(m_reports[transfer->id()].calls, (std::vector<std::string> { "failed" }));
        EXPECT_FALSE(fs::exists(partial(path.substr(1))));
        EXPECT_FALSE(fs::exists(ResumeValidators::pathFor(partial(path.substr(1)))));
    }
}

// A disk that fills up fails the transfer as "存储空间不足。" and keeps what was written; once there is
// room again the next attempt resumes and the file is whole.
TEST_F(FileDownloaderTest, AfterADiskFullTheNextAttemptResumesToTheWholeFile)
{
    fs::create_directories(partial("episode").parent_path());
    DiskFaults::limitSpace(m_folder, partialSize);
    auto full = enqueue("/file");
    ASSERT_TRUE(waitForEnd(full));
    ASSERT_TRUE(m_reports[full->id()].failure);
    EXPECT_EQ(m_reports[full->id()].failure->description, "存储空间不足。");
    auto kept = FileStore::fileSize(partial("episode")).value_or(0);
    EXPECT_GT(kept, 0u);

    DiskFaults::unlimitSpace();
    auto resumed = enqueue("/file");
    ASSERT_TRUE(waitForEnd(resumed));
    EXPECT_EQ(m_reports[resumed->id()].calls.back(), "finished");
    EXPECT_EQ(m_reports[resumed->id()].increments.front(), static_cast<std::int64_t>(kept));
    EXPECT_TRUE(holds(destination("episode"), m_content));
}

TEST_F(FileDownloaderTest, RedirectHopsAreNotReported)
{
    auto transfer = enqueue("/hop");
    ASSERT_TRUE(waitForEnd(transfer));
    auto& report = m_reports[transfer->id()];
    EXPECT_EQ(report.calls, (std::vector<std::string> { "headers", "bytes", "finished" }));
    EXPECT_FALSE(report.headers.contains("X-Hop"));
    EXPECT_EQ(fileBytes(destination("episode")), m_content);
}

TEST_F(FileDownloaderTest, WithoutContentLengthTheBytesReceivedCount)
{
    auto transfer = enqueue("/chunked");
    ASSERT_TRUE(waitForEnd(transfer));
    auto& report = m_reports[transfer->id()];
    EXPECT_FALSE(report.headers.contains("Content-Length"));
    EXPECT_EQ(report.received, static_cast<std::int64_t>(fileSize));
    EXPECT_EQ(report.total, static_cast<std::int64_t>(fileSize));
    EXPECT_EQ(fileBytes(destination("episode")), m_content);
}

// On the manual clock: a transfer times out once the clock passes its idle time-out.
TEST_F(FileDownloaderTest, TimeOutsAreRetriedThenFail)
{
    RunLoop::main().useManualClock(true);
    m_downloader->setIdleTimeout(1);
    m_stalls = 1;
    auto retried = enqueue("/stall-first", "retried");
    ASSERT_TRUE(waitFor([&] { return stallsTaken(); }));
    RunLoop::main().advance(1);
    ASSERT_TRUE(waitForEnd(retried));
    EXPECT_EQ(m_reports[retried->id()].calls.back(), "finished");
    EXPECT_EQ(m_server.requestCount(), 2);

    m_downloader->setTimeoutRetries(0);
    m_stalls = 1;
    auto failed = enqueue("/stall-first", "failed");
    ASSERT_TRUE(waitFor([&] { return stallsTaken(); }));
    RunLoop::main().advance(1);
    ASSERT_TRUE(waitForEnd(failed));
    EXPECT_EQ(m_reports[failed->id()].failure->code, HttpError::Code::TimedOut);
}

// Nothing received for the idle time-out ends a transfer wherever it stalls: connecting, waiting for
// the answer, or in the middle of the body, whose bytes stay for the next attempt. On the manual
// clock: the time-out comes once the stall is in place and the clock passes it.
TEST_F(FileDownloaderTest, StalledTransfersTimeOutWhereverTheyStall)
{
    test::FullQueuePort unanswered;
    struct Case {
        std::string url;
        std::size_t bytesKept;
        std::function<bool()> stalled; // the stall is in place
    };
    // Connecting: once the disk queue has opened the partial file and handed the run to the worker.
    auto connecting = [this] {
        return FileStore::fileSize(partial("episode0")).has_value() && DispatchQueue::blocksInFlight() == 0;
    };
    const std::vector<Case> cases {
        { "http://127.0.0.1:" + std::to_string(unanswered.port()) + "/episode.mp4", 0, connecting },
        { m_server.url("/stall-first"), 0, [this] { return stallsTaken(); } },
        { m_server.url("/stops-midway"), partialSize,
            [this] { return FileStore::fileSize(partial("episode2")).value_or(0) == partialSize; } },
    };
    RunLoop::main().useManualClock(true);
    m_downloader->setIdleTimeout(0.5);
    m_downloader->setTimeoutRetries(0);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].url);
        m_stalls = 1;
        auto name = "episode" + std::to_string(i);
        auto transfer = m_downloader->enqueue({ cases[i].url, destination(name), partial(name), Value(name) });
        ASSERT_TRUE(waitFor(cases[i].stalled));
        RunLoop::main().advance(0.5);
        ASSERT_TRUE(waitForEnd(transfer));
        auto& report = m_reports[transfer->id()];
        ASSERT_TRUE(report.failure);
        EXPECT_EQ(report.failure->code, HttpError::Code::TimedOut);
        EXPECT_EQ(fileBytes(partial(name)), m_content.substr(0, cases[i].bytesKept));
        EXPECT_FALSE(fs::exists(destination(name)));
    }
}

TEST_F(FileDownloaderTest, DiskFullFailsTheTransfer)
{
    fs::create_directories(partial("episode").parent_path());
    fs::create_symlink("/dev/full", partial("episode"));
    auto transfer = enqueue("/file");
    ASSERT_TRUE(waitForEnd(transfer));
    EXPECT_EQ(m_reports[transfer->id()].failure->code, HttpError::Code::DiskFull);
    EXPECT_FALSE(fs::exists(destination("episode")));
}

TEST_F(FileDownloaderTest, RunsOneTransferAtATimeInOrder)
{
    std::vector<std::shared_ptr<DownloadTransfer>> queued;
    std::vector<std::string> statesAtEachStart;
    m_downloader->onResponseHeaders = [&](DownloadTransfer&, const HttpHeaders&) {
        std::string states;
        for (auto& transfer : queued)
            states += "WRFXC"[static_cast<int>(transfer->state())];
        statesAtEachStart.push_back(states);
    };
    for (auto name : { "a", "b", "c" })
        queued.push_back(enqueue("/file", name));
    EXPECT_EQ(m_downloader->transfers(), queued);
    ASSERT_TRUE(waitForEnd(queued.back()));
    EXPECT_EQ(statesAtEachStart, (std::vector<std::string> { "RWW", "FRW", "FFR" }));
    for (auto& transfer : queued)
        EXPECT_EQ(m_reports[transfer->id()].calls.back(), "finished");
    EXPECT_TRUE(m_downloader->transfers().empty());
}

TEST_F(FileDownloaderTest, CancelMidTransferIsSilentAndFinishesNothing)
{
    auto cancelled = enqueue("/stops-midway", "cancelled");
    auto next = enqueue("/file", "next");
    ASSERT_TRUE(waitFor([&] { return m_reports[cancelled->id()].received > 0; }));
    auto callsBefore = m_reports[cancelled->id()].calls;
    EXPECT_EQ(m_downloader->cancel(cancelled), FileDownloader::CancelOutcome::Cancelled);
    EXPECT_EQ(cancelled->state(), DownloadTransfer::State::Cancelled);
    ASSERT_TRUE(waitForEnd(next));
    ASSERT_TRUE(test::drained());
    EXPECT_EQ(m_reports[cancelled->id()].calls, callsBefore);
    EXPECT_FALSE(fs::exists(destination("cancelled")));
    EXPECT_LE(fs::file_size(partial("cancelled")), partialSize);
    EXPECT_EQ(fileBytes(destination("next")), m_content);
}

TEST_F(FileDownloaderTest, CancelAllReportsEveryTransferOnce)
{
    auto running = enqueue("/stops-midway", "a");
    auto waiting = enqueue("/file", "b");
    auto last = enqueue("/file", "c");
    ASSERT_TRUE(waitFor([&] { return m_reports[running->id()].received > 0; }));
    m_downloader->cancelAll();
    EXPECT_TRUE(m_downloader->transfers().empty());
    ASSERT_TRUE(waitFor([&] { return m_reports[last->id()].endings > 0; }));
    ASSERT_TRUE(test::drained());
    for (auto& transfer : { running, waiting, last }) {
        auto& report = m_reports[transfer->id()];
        EXPECT_EQ(report.endings, 1);
        EXPECT_EQ(report.calls.back(), "failed");
        EXPECT_EQ(report.failure->code, HttpError::Code::Cancelled);
        EXPECT_EQ(transfer->state(), DownloadTransfer::State::Failed);
    }
    EXPECT_EQ(m_reports[waiting->id()].calls, (std::vector<std::string> { "failed" }));
    EXPECT_FALSE(fs::exists(destination("a")));
}

// A worker destroyed while a transfer's disk steps are under way (its partial file being opened) is
// never reached again: the run the disk queue hands over afterwards is abandoned, and the disk steps
// end.
TEST_F(FileDownloaderTest, AWorkerGoneUnderATransfersDiskStepsIsNotReachedAgain)
{
    auto worker = std::make_unique<HttpWorker>();
    auto downloader = FileDownloader::create(*worker);
    DiskFaults::closeGate(DiskFaults::FileStep::Open, partial("gone"));
    auto transfer = downloader->enqueue({ m_server.url("/file"), destination("gone"), partial("gone"), {} });
    ASSERT_TRUE(DiskFaults::waitForHeld(DiskFaults::FileStep::Open));
    worker.reset();
    DiskFaults::openGate(DiskFaults::FileStep::Open);
    ASSERT_TRUE(waitFor([] { return kit::DispatchQueue::blocksInFlight() == 0; }));
    EXPECT_EQ(m_server.requestCount(), 0);
    EXPECT_FALSE(fs::exists(destination("gone")));
    EXPECT_EQ(downloader->cancel(transfer), FileDownloader::CancelOutcome::Cancelled);
}

// A reset between test cases finishes the downloads' disk steps queued so far: a case's removal (or
// rename) never runs in the next case.
TEST_F(FileDownloaderTest, AResetFinishesTheDiskStepsQueuedSoFar)
{
    auto folder = m_folder / "removed";
    fs::create_directories(folder);
    for (int i = 0; i < 2000; ++i)
        writeFile(folder / std::to_string(i), "x");
    FileDownloader::removeFiles({ folder });
    testing::resetProcessState();
    EXPECT_FALSE(fs::exists(folder));
}

// A deleted download leaves nothing of its own behind: its partial file's validators go with it.
TEST_F(FileDownloaderTest, RemovingAPartialFileRemovesItsValidatorsToo)
{
    fs::create_directories(partial("episode").parent_path());
    writeFile(partial("episode"), "first bytes");
    writeValidators(partial("episode"), 100);
    writeFile(destination("finished"), "whole");
    writeFile(partial("kept"), "other bytes");
    writeValidators(partial("kept"), 100);
    FileDownloader::removeFiles({ partial("episode"), destination("finished") });
    testing::resetProcessState();
    EXPECT_FALSE(fs::exists(partial("episode")));
    EXPECT_FALSE(fs::exists(ResumeValidators::pathFor(partial("episode"))));
    EXPECT_FALSE(fs::exists(destination("finished")));
    EXPECT_TRUE(fs::exists(ResumeValidators::pathFor(partial("kept")))) << "another episode's stay";
}

TEST_F(FileDownloaderTest, KilledMidTransferThenResumedGivesTheSameFile)
{
    fs::create_directories(partial("episode").parent_path());
    std::vector<std::string> arguments { NV_DOWNLOAD_HELPER, m_server.url("/stops-midway"), destination("episode"),
        partial("episode") };
    std::vector<char*> argv;
    for (auto& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t helper = 0;
    ASSERT_EQ(::posix_spawn(&helper, argv[0], nullptr, nullptr, argv.data(), environ), 0);

    bool reachedMidway = waitFor([&] {
        std::error_code ignored;
        return fs::file_size(partial("episode"), ignored) == partialSize;
    });
    ::kill(helper, SIGKILL);
    ::waitpid(helper, nullptr, 0);
    ASSERT_TRUE(reachedMidway);
    ASSERT_FALSE(fs::exists(destination("episode")));

    auto transfer = enqueue("/stops-midway");
    ASSERT_TRUE(waitForEnd(transfer));
    EXPECT_EQ(m_reports[transfer->id()].increments.front(), static_cast<std::int64_t>(partialSize));
    EXPECT_EQ(fileBytes(destination("episode")), m_content);
}

} // namespace
} // namespace kit
