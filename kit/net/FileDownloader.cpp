/*
 * Runs queued transfers one at a time under one mutex: enqueue appends to the waiting deque, and
 * startNextLocked turns its front into the running transfer with a fresh DownloadJob. The job's
 * reports are posted to the main thread, where deliver updates the transfer's figures and calls
 * the callbacks. A Finished or Failed report goes through end, which frees the running slot and
 * starts the next transfer. Cancelling stops the job and its worker exchange and silences the
 * transfer, so reports already posted for it are dropped.
 */
#include "kit/net/FileDownloader.h"

#include "kit/base/FileStore.h"
#include "kit/base/RunLoop.h"
#include "kit/net/DownloadJob.h"
#include "kit/net/ResumeValidators.h"

#include <algorithm>

namespace kit {

std::shared_ptr<FileDownloader> FileDownloader::create(HttpWorker& worker)
{
    // Plain new because the constructor is private; the shared_ptr is what lets weak_from_this
    // work in startNextLocked and cancelAll.
    return std::shared_ptr<FileDownloader>(new FileDownloader(worker));
}

FileDownloader::FileDownloader(HttpWorker& worker)
    : m_worker(worker.link())
{
}

FileDownloader::~FileDownloader()
{
    MutexLock lock(m_mutex);
    // Waiting transfers are dropped unreported; reports posted later find the weak reference
    // expired and do nothing.
    stopRunningLocked();
}

std::shared_ptr<DownloadTransfer> FileDownloader::enqueue(Request request)
{
    MutexLock lock(m_mutex);
    auto transfer = std::make_shared<DownloadTransfer>(m_nextId++, std::move(request.url),
        std::move(request.destination), std::move(request.partialPath), std::move(request.info));
    m_waiting.push_back(transfer);
    // Starts the new transfer only when nothing runs; otherwise it waits behind the others.
    startNextLocked();
    return transfer;
}

std::vector<std::shared_ptr<DownloadTransfer>> FileDownloader::transfers() const
{
    MutexLock lock(m_mutex);
    std::vector<std::shared_ptr<DownloadTransfer>> all;
    if (m_running)
        all.push_back(m_running);
    all.insert(all.end(), m_waiting.begin(), m_waiting.end());
    return all;
}

bool FileDownloader::isQueued(const DownloadTransfer& transfer) const
{
    MutexLock lock(m_mutex);
    return m_running.get() == &transfer
        || std::any_of(m_waiting.begin(), m_waiting.end(),
            [&transfer](const auto& waiting) { return waiting.get() == &transfer; });
}

// A running transfer whose job had already ended stays the running one until its last report
// arrives, so that the next one starts after it as ever.
FileDownloader::CancelOutcome FileDownloader::cancel(const std::shared_ptr<DownloadTransfer>& transfer)
{
    MutexLock lock(m_mutex);
    if (transfer && transfer == m_running) {
        // False when the job had already ended: the transfer keeps the running slot, unsilenced,
        // so its last report arrives and end starts the next.
        if (!m_runningJob->cancel())
            return CancelOutcome::AlreadyEnded;
        stopRunningLocked();
        startNextLocked();
    } else if (std::erase(m_waiting, transfer) == 0) {
        return CancelOutcome::NotQueued;
    }
    // Makes deliver drop any report of this transfer already posted.
    transfer->m_silenced = true;
    transfer->m_state = DownloadTransfer::State::Cancelled;
    return CancelOutcome::Cancelled;
}

void FileDownloader::removeFiles(std::vector<std::filesystem::path> paths)
{
    // Static and run on the disk queue, so it needs no downloader and keeps its place among the
    // jobs' disk steps.
    DownloadJob::inDiskOrder([paths = std::move(paths)] {
        for (const auto& path : paths) {
            // The validators first: a partial file without them is never resumed, should the
            // removal stop half-way.
            ResumeValidators::remove(path);
            FileStore::removeRecursively(path);
        }
    });
}

void FileDownloader::cancelAll()
{
    std::vector<std::shared_ptr<DownloadTransfer>> stopped;
    {
        MutexLock lock(m_mutex);
        // A job that had already ended keeps its slot and reports its own end; only one that stops
        // is collected.
        if (m_running && m_runningJob->cancel()) {
            stopped.push_back(m_running);
            stopRunningLocked();
        }
        stopped.insert(stopped.end(), m_waiting.begin(), m_waiting.end());
        m_waiting.clear();
    }
    std::weak_ptr<FileDownloader> weakSelf = weak_from_this();
    for (auto& transfer : stopped) {
        // Set before posting, so earlier reports of the job are dropped; reportCancelled does not
        // look at the flag.
        transfer->m_silenced = true;
        // Posted, not called here, so the failures reach the callbacks after cancelAll returns and
        // outside the lock.
        RunLoop::main().post([weakSelf, transfer] {
            if (auto self = weakSelf.lock())
                self->reportCancelled(transfer);
        });
    }
}

void FileDownloader::setIdleTimeout(double seconds)
{
    MutexLock lock(m_mutex);
    m_idleTimeout = seconds;
}

double FileDownloader::idleTimeout() const
{
    MutexLock lock(m_mutex);
    return m_idleTimeout;
}

void FileDownloader::setTimeoutRetries(int retries)
{
    MutexLock lock(m_mutex);
    // A negative count means no retries: -3 becomes 0.
    m_timeoutRetries = std::max(0, retries);
}

int FileDownloader::timeoutRetries() const
{
    MutexLock lock(m_mutex);
    return m_timeoutRetries;
}

void FileDownloader::setWriteBytes(std::size_t bytes)
{
    MutexLock lock(m_mutex);
    m_writeBytes = bytes;
}

void FileDownloader::startNextLocked()
{
    if (m_running || m_waiting.empty())
        return;
    auto transfer = m_waiting.front();
    m_waiting.pop_front();
    transfer->m_state = DownloadTransfer::State::Running;

    std::weak_ptr<FileDownloader> weakSelf = weak_from_this();
    // Called on the worker thread or the disk queue; posting keeps the reports in order, and a
    // downloader already gone drops them.
    auto report = [weakSelf, transfer](DownloadEvent event) {
        RunLoop::main().post([weakSelf, transfer, event = std::move(event)] {
            if (auto self = weakSelf.lock())
                self->deliver(transfer, event);
        });
    };
    // The figures are copied now, so setters called later change only transfers started
    // afterwards.
    DownloadJob::Settings settings {
        .url = transfer->url(),
        .destination = transfer->destination(),
        .partialPath = transfer->partialPath(),
        .userAgent = userAgent,
        .idleTimeout = m_idleTimeout,
        .timeoutRetries = m_timeoutRetries,
        .writeBytes = m_writeBytes,
    };
    m_running = transfer;
    m_runningJob = std::make_shared<DownloadJob>(std::move(settings), std::move(report));
    m_runningJob->start(m_worker);
}

void FileDownloader::stopRunningLocked()
{
    if (!m_running)
        return;
    // The job is cancelled first, so it neither reports nor renames while the worker drops its
    // exchange.
    m_runningJob->cancel();
    m_worker->cancel(m_runningJob);
    m_running.reset();
    m_runningJob.reset();
}

void FileDownloader::deliver(const std::shared_ptr<DownloadTransfer>& transfer, const DownloadEvent& event)
{
    if (transfer->m_silenced)
        return;
    switch (event.kind) {
    case DownloadEvent::Kind::ResponseHeaders:
        // Each response starts the count over; resumedBytes keeps where it goes on from.
        transfer->m_receivedBytes = 0;
        transfer->m_totalBytes = event.totalBytes;
        transfer->m_resumedBytes = event.resumedBytes;
        if (onResponseHeaders)
            onResponseHeaders(*transfer, event.headers);
        break;
    case DownloadEvent::Kind::BytesReceived:
        transfer->m_receivedBytes += event.bytes;
        if (onBytesReceived)
            onBytesReceived(*transfer, event.bytes);
        break;
    case DownloadEvent::Kind::Finished:
        // No total was told: 5000 bytes counted become the total.
        if (transfer->m_totalBytes < 0)
            transfer->m_totalBytes = transfer->m_receivedBytes;
        // end runs before the callback, so onFinished sees the state Finished and the next
        // transfer already started.
        end(transfer, DownloadTransfer::State::Finished);
        if (onFinished)
            onFinished(*transfer);
        break;
    case DownloadEvent::Kind::Failed:
        end(transfer, DownloadTransfer::State::Failed);
        if (onFailed)
            onFailed(*transfer, event.error.value_or(HttpError::make(HttpError::Code::ConnectionLost)));
        break;
    }
}

void FileDownloader::end(const std::shared_ptr<DownloadTransfer>& transfer, DownloadTransfer::State state)
{
    MutexLock lock(m_mutex);
    transfer->m_state = state;
    // Only the running transfer frees the slot and starts the next.
    if (transfer != m_running)
        return;
    m_running.reset();
    m_runningJob.reset();
    startNextLocked();
}

void FileDownloader::reportCancelled(const std::shared_ptr<DownloadTransfer>& transfer)
{
    // A transfer stopped by cancelAll ends as Failed with the Cancelled error, while cancel()
    // leaves the state Cancelled.
    transfer->m_state = DownloadTransfer::State::Failed;
    if (onFailed)
        onFailed(*transfer, HttpError::make(HttpError::Code::Cancelled));
}

} // namespace kit
