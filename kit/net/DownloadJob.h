#pragma once

#include "kit/net/DownloadEvent.h"
#include "kit/net/HttpJob.h"
#include "kit/net/ResponseHeadReader.h"
#include "kit/net/ResumeValidators.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

struct curl_slist;

namespace kit {

// One file transfer on the HTTP worker: appends the body to the partial file, resuming from its
// size, and renames it to the destination once it is whole.
//
// What the first answer said about the file (its total length, entity tag or date) is kept beside
// the partial file (ResumeValidators); a resumed request sends Range with If-Range. Only 200 and 206
// bodies of media are written: a text page (an error or login page) fails the transfer. A 200 starts
// the partial file afresh. A 206 is taken only when its Content-Range starts at the bytes on disk and
// runs to the end of the same total; one whose total or entity tag changed starts from zero once;
// any other (a short range, a wrong start) fails and keeps the partial file. A 416 whose total is the
// partial size completes it; another 416 starts from zero once. Other statuses fail and keep the
// partial file. Before the rename the file's size must equal the total when one is known; the file
// and its folder are synced. A transfer that receives nothing for the idle time-out (connecting
// included) times out; time-outs are retried a given number of times. Progress is reported at most
// ten times a second.
//
// What waits on the disk (saving and removing the validators, syncing and renaming the finished
// file) runs on a serial queue of its own, in the order it was asked for, so that the worker
// thread, which serves every other exchange and keeps their deadlines, never waits on it.
class DownloadJob final : public HttpJob, public std::enable_shared_from_this<DownloadJob> {
public:
    struct Settings {
        std::string url;
        std::filesystem::path destination;
        std::filesystem::path partialPath;
        std::string userAgent;
        double idleTimeout { 60 };
        int timeoutRetries { 2 };
    };
    // Called on the worker thread, the report of a finished file on the disk queue; reports arrive
    // in order, ending with Finished or Failed.
    using Report = std::function<void(DownloadEvent)>;

    DownloadJob(Settings settings, Report report);
    ~DownloadJob() override;

    // Any thread. Once it returns, the job writes and renames nothing more and reports nothing.
    // False when the job had already ended (its last report is on its way).
    bool cancel();

    std::string url() const override { return m_settings.url; }
    HttpTimeLimits timeLimits() const override;
    std::optional<HttpError> configure(CURL* handle) override;
    bool receiveHeaderLine(std::string_view line) override;
    bool receiveBody(std::string_view bytes) override;
    bool finish(std::optional<HttpError> error) override;
    void abandon() override { closeFile(false); }
    // Worker thread: reports progress held back for want of time, once its interval has passed.
    void flushHeldProgress();

private:
    enum class Decision { Undecided, Write, Complete, Restart, Reject };

    bool decide();
    bool decidePartial();
    bool accept(Decision decision, std::int64_t totalBytes, bool startAfresh = false);
    bool reject(HttpError error);
    bool restartFromZero();
    bool writeAll(std::string_view bytes);
    void reportProgress(bool force);
    void completeOnDisk();
    void onDiskUnlessCancelled(std::function<void(const std::filesystem::path& partialPath)> step);
    std::optional<HttpError> moveIntoPlace();
    void closeFile(bool sync);

    Settings m_settings;
    Report m_report;

    std::mutex m_mutex; // guards the file against cancel() from another thread
    bool m_cancelled { false };
    bool m_ended { false };

    int m_file { -1 };
    std::int64_t m_offset { 0 }; // bytes on disk when the request went out
    std::int64_t m_written { 0 }; // bytes of this response written
    std::int64_t m_totalBytes { -1 };
    std::optional<ResumeValidators> m_validators; // of the partial file, when kept
    curl_slist* m_requestHeaders { nullptr };
    std::int64_t m_unreported { 0 };
    std::chrono::steady_clock::time_point m_lastReport;
    int m_retriesLeft { 0 };
    bool m_restarted { false };
    Decision m_decision { Decision::Undecided };
    std::optional<HttpError> m_ownError;
    ResponseHeadReader m_head;
};

} // namespace kit
