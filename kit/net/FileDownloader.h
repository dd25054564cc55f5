#pragma once

#include "kit/base/ThreadSafety.h"
#include "kit/net/DownloadEvent.h"
#include "kit/net/DownloadTransfer.h"
#include "kit/net/HttpWorker.h"

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace kit {

class DownloadJob;

// A queue of resumable file transfers run one at a time, first in, first out. A transfer starts
// as soon as it is queued and the ones before it have ended; it appends to its partial file and
// renames it to its destination only when complete. Every callback runs on the main thread.
class FileDownloader : public std::enable_shared_from_this<FileDownloader> {
public:
    struct Request {
        std::string url;
        std::filesystem::path destination;
        std::filesystem::path partialPath;
        Value info;
    };

    // The browser user agent episode servers expect; the transfers send no other header of ours.
    static constexpr const char* userAgent = "Mozilla/5.0 (Windows NT 6.3; WOW64) AppleWebKit/537.36 "
                                             "(KHTML, like Gecko) Chrome/39.0.2138.3 Safari/537.36";

    static std::shared_ptr<FileDownloader> create(HttpWorker& worker = HttpWorker::shared());
    // Whatever is left is cancelled silently.
    ~FileDownloader();

    // Any thread.
    std::shared_ptr<DownloadTransfer> enqueue(Request request);
    // The running transfer first, then the waiting ones in order. Any thread.
    std::vector<std::shared_ptr<DownloadTransfer>> transfers() const;
    // Whether the transfer is running or waiting here, without copying the queue. Any thread.
    bool isQueued(const DownloadTransfer& transfer) const;

    // What a cancel came to.
    enum class CancelOutcome {
        // Stopped: nothing more is reported for the transfer, not even what is already on its way,
        // its file never takes the destination's name, and its partial file is left as it is.
        Cancelled,
        // Too late: the transfer had already ended and stays as it was. Its last report still comes
        // on the main thread; when that is onFinished, the file is in place.
        AlreadyEnded,
        // Neither running nor waiting here (its end was reported before): nothing changed.
        NotQueued,
    };

    // Main thread, never waiting on the network or the disk.
    CancelOutcome cancel(const std::shared_ptr<DownloadTransfer>& transfer);
    // Any thread, never waiting. Removes the files (or folders) at `paths` as the transfers started
    // so far leave them, after the disk steps they queued (a completed one's rename) and before any
    // transfer started later opens its files: a transfer queued after this call never loses a file
    // to it, nor resumes from one it removes. A partial file goes with what the transfers keep beside
    // it (its resume validators): a deleted download leaves nothing behind.
    static void removeFiles(std::vector<std::filesystem::path> paths);
    // Main thread. Stops every running and waiting transfer and reports each once as failed
    // (Cancelled), later on the main thread. A transfer that had already ended reports its own end
    // instead (its completion, when its file is in place).
    void cancelAll();

    // A transfer that receives nothing for this long times out, and is retried timeoutRetries
    // times before it fails. The figures apply to transfers started afterwards.
    void setIdleTimeout(double seconds);
    double idleTimeout() const;
    void setTimeoutRetries(int retries);
    int timeoutRetries() const;
    // Each piece of a body reaches the disk in writes of at most this many bytes (0 counts as 1), in
    // place of the size that costs least on the file's file system (DownloadJob::diskWriteBytes on a
    // disk, whole pieces in memory). For transfers started afterwards.
    void setWriteBytes(std::size_t bytes);

    // The final response's headers (never a redirect hop's), before any bytes of that response.
    std::function<void(DownloadTransfer&, const HttpHeaders&)> onResponseHeaders;
    // Byte increments whose running sum is the size of the file so far.
    std::function<void(DownloadTransfer&, std::int64_t increment)> onBytesReceived;
    // The destination file is in place.
    std::function<void(DownloadTransfer&)> onFinished;
    std::function<void(DownloadTransfer&, const HttpError&)> onFailed;

private:
    explicit FileDownloader(HttpWorker& worker);

    void startNextLocked() KIT_REQUIRES(m_mutex);
    void stopRunningLocked() KIT_REQUIRES(m_mutex);
    void deliver(const std::shared_ptr<DownloadTransfer>& transfer, const DownloadEvent& event);
    void end(const std::shared_ptr<DownloadTransfer>& transfer, DownloadTransfer::State state);
    void reportCancelled(const std::shared_ptr<DownloadTransfer>& transfer);

    // The worker's link: a downloader left at the end of the process outlives the worker.
    const std::shared_ptr<HttpWorker::Link> m_worker;
    mutable Mutex m_mutex;
    std::shared_ptr<DownloadTransfer> m_running KIT_GUARDED_BY(m_mutex);
    std::shared_ptr<DownloadJob> m_runningJob KIT_GUARDED_BY(m_mutex);
    std::deque<std::shared_ptr<DownloadTransfer>> m_waiting KIT_GUARDED_BY(m_mutex);
    std::uint64_t m_nextId KIT_GUARDED_BY(m_mutex) { 1 };
    double m_idleTimeout KIT_GUARDED_BY(m_mutex) { 60 };
    int m_timeoutRetries KIT_GUARDED_BY(m_mutex) { 2 };
    std::optional<std::size_t> m_writeBytes KIT_GUARDED_BY(m_mutex);
};

} // namespace kit
