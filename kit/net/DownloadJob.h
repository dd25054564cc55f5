#pragma once

#include "kit/base/FileStore.h"
#include "kit/net/DiskBacklog.h"
#include "kit/net/DownloadEvent.h"
#include "kit/net/HttpJob.h"
#include "kit/net/HttpWorker.h"
#include "kit/net/ResponseHeadReader.h"
#include "kit/net/ResumeValidators.h"

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

struct curl_slist;

namespace kit {

// One file transfer on the HTTP worker: appends the body to the partial file, resuming from its
// size, and renames it to the destination once it is whole.
//
// What the first answer said about the file (its total length, entity tag or date) is saved beside
// the partial file (ResumeValidators) before the first byte of the body; a resumed request sends
// Range with If-Range. Bytes without validators (a crash lost them) cannot show which file they
// belong to: the request then asks for the whole file. Only 200 and 206 bodies of media are
// written: a text page (an error or login page) fails the transfer, and a partial file this job
// created and left empty is removed. An answer from the file's start (a 200) starts the partial
// file afresh: the old validators go first, then the old bytes, then the new validators are saved.
// A 206 is taken only when its Content-Range starts at the bytes on disk and runs to the end of the
// same total; one whose total or entity tag changed starts from zero once; any other (a short range,
// a wrong start) fails and keeps the partial file. A 416 whose total is the partial size completes
// it; another 416 starts from zero once. Other statuses fail and keep the partial file. Before the
// rename the file's size must equal the total when one is known; the file and its folder are synced.
// Every error of the disk fails the transfer (DiskFull when it is full), and so does, at once, a total
// beyond the free space of the partial file's folder (DiskFull). A transfer that receives
// nothing for the idle time-out (connecting included) times out; time-outs are retried a given
// number of times. Progress is reported at most ten times a second.
//
// Every step of the disk runs on a serial queue of its own, never on the worker thread, which serves
// every other exchange and keeps their deadlines. Before each run the disk queue opens the partial
// file, reads its validators and the folder's free space, and only then hands the run to the worker,
// behind the steps queued there before it (the pieces of the run before, an earlier job's steps on
// the same file). The worker judges the answer's head from what the disk queue found; an answer from
// the file's start queues the steps that replace the old bytes ahead of the first piece of its body.
// The worker gathers the body into pieces of 256 kB (or what came within half a second) and hands
// them over in order, in buffers the disk queue gives back once written (DiskBacklog): a transfer
// makes at most 2 MB of them, once. While all of them wait for the disk the worker pauses this
// transfer alone, and the disk queue lets it go on once it has caught up. The disk queue writes a
// piece in writes of the size that costs least on the partial file's file system (diskWriteBytes on a
// disk, the whole piece in memory). Syncing and renaming the finished file run on the same queue,
// after the last piece. No lock is held across a disk step:
// cancel() only flips the job's stage, which the disk steps look at. The disk queue is never
// destroyed, and it reaches the worker through the worker's link: a transfer under way as the
// process ends touches nothing that is gone.
class DownloadJob final : public HttpJob, public std::enable_shared_from_this<DownloadJob> {
public:
    // The write that costs least into the page cache of a disk's file system here (bench/README.md): a
    // 256 kB piece written at once can cost the kernel several times as much as in writes of this size
    // when other writers share the cache. A file in memory (tmpfs) takes each piece in one write, which
    // costs least there.
    static constexpr std::size_t diskWriteBytes = 64 * 1024;

    struct Settings {
        std::string url;
        std::filesystem::path destination;
        std::filesystem::path partialPath;
        std::string userAgent;
        double idleTimeout { 60 };
        int timeoutRetries { 2 };
        // Each piece reaches the disk in writes of at most this many bytes; nothing: as costs least on
        // the partial file's file system.
        std::optional<std::size_t> writeBytes {};
    };
    // Called on the worker thread, the last report (Finished or Failed) on the disk queue; reports
    // arrive in order.
    using Report = std::function<void(DownloadEvent)>;

    DownloadJob(Settings settings, Report report);
    ~DownloadJob() override;

    // Hands the job to the worker once the disk steps queued so far have run and its file is open.
    void start(std::shared_ptr<HttpWorker::Link> worker);
    // Any thread, never waiting: runs `step` on the disk queue, after the disk steps queued so far
    // and before any job started later opens its file.
    static void inDiskOrder(std::function<void()> step);

    // Any thread, never waiting. Once it returns true the job reports nothing, never renames its
    // file into place, and no further change to the partial file starts (a piece being appended at
    // that moment may still land; a later job starts after it). False when the job had already
    // ended: its last report (finished or failed) is on its way, and the file takes its name when
    // that report is a finish.
    bool cancel();
    bool isCancelled() const { return m_stage == Stage::Cancelled; }

    std::string url() const override { return m_settings.url; }
    HttpTimeLimits timeLimits() const override;
    std::optional<HttpError> configure(CURL* handle) override;
    bool receiveHeaderLine(std::string_view line) override;
    BodyIntake receiveBody(std::string_view bytes) override;
    bool finish(std::optional<HttpError> error) override;
    // Worker thread: hands over a gathered piece that waited long enough, and reports progress held
    // back for want of time, once its interval has passed.
    void flushHeld();

private:
    enum class Decision { Undecided, Write, Complete, Restart, Reject };
    enum class Stage { Running, Cancelled, Ended };

    void prepareRunOnDisk();
    std::optional<HttpError> openPartialFile();
    bool decide();
    bool decidePartial();
    bool accept(Decision decision, std::int64_t totalBytes);
    void startFileAfresh(std::int64_t totalBytes);
    std::optional<HttpError> replaceFileOnDisk(const ResumeValidators& validators);
    bool reject(HttpError error);
    bool restartFromZero();
    bool hasRoomFor(std::int64_t totalBytes) const;
    void handOverPiece();
    void writePiece(std::string piece);
    void keepDiskFailure(HttpError error);
    std::optional<HttpError> writeAll(std::string_view bytes);
    void reportProgress(bool force);
    bool endUnlessCancelled();
    void removeIfLeftEmpty();
    void failOnDisk(std::optional<HttpError> error);
    void completeOnDisk();
    std::optional<HttpError> syncAndClose();
    std::optional<HttpError> moveIntoPlace();
    void closeFile();

    Settings m_settings;
    Report m_report;
    std::atomic<Stage> m_stage { Stage::Running };
    std::shared_ptr<HttpWorker::Link> m_worker;
    DiskBacklog m_backlog;

    // The disk queue's: opened, started afresh, written and closed there.
    int m_file { -1 };
    std::size_t m_writeBytes { diskWriteBytes }; // the most a write of a piece puts in the file
    bool m_createdFile { false };                // this job made the partial file
    std::int64_t m_onDisk { 0 };                 // the partial file's size when the request went out
    // Worked out on the disk queue before each run; the worker's while the run lasts.
    std::int64_t m_offset { 0 };                  // the bytes on disk the request goes on from
    std::optional<ResumeValidators> m_validators; // of the partial file, when resumed
    FileStore::DiskSpace m_folderSpace;           // of the partial file's folder

    std::int64_t m_written { 0 };       // bytes of this response taken from the network
    std::optional<std::string> m_piece; // the worker's buffer, gathered for the next write
    std::chrono::steady_clock::time_point m_pieceStarted;
    std::int64_t m_totalBytes { -1 };
    curl_slist* m_requestHeaders { nullptr };
    std::int64_t m_unreported { 0 };
    std::chrono::steady_clock::time_point m_lastReport;
    int m_retriesLeft { 0 };
    bool m_restarted { false };
    bool m_fromZeroDue { false }; // the next run asks for the whole file
    Decision m_decision { Decision::Undecided };
    std::optional<HttpError> m_ownError;
    ResponseHeadReader m_head;
};

} // namespace kit
