#pragma once

#include "kit/net/DownloadEvent.h"
#include "kit/net/HttpJob.h"
#include "kit/net/ResponseHeadReader.h"

#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>

namespace kit {

// One file transfer on the HTTP worker: appends the body to the partial file, resuming from its
// size with a Range request, and renames it to the destination once complete.
//
// Only 200 and 206 bodies are written. A 206 must start where the partial file ends, a 200 to a
// Range request starts the file afresh, a 416 whose total equals the partial size completes it;
// any other 206 or 416 starts from zero once. Other statuses fail and leave the partial file as
// it was. Time-outs are retried a given number of times.
class DownloadJob final : public HttpJob {
public:
    struct Settings {
        std::string url;
        std::filesystem::path destination;
        std::filesystem::path partialPath;
        std::string userAgent;
        double idleTimeout { 60 };
        int timeoutRetries { 2 };
    };
    // Called on the worker thread; reports arrive in order, ending with Finished or Failed.
    using Report = std::function<void(DownloadEvent)>;

    DownloadJob(Settings settings, Report report);
    ~DownloadJob() override;

    // Any thread. Once it returns, the job writes and renames nothing more and reports nothing.
    // False when the job had already ended (its last report is on its way).
    bool cancel();

    std::string url() const override { return m_settings.url; }
    std::optional<HttpError> configure(CURL* handle) override;
    bool receiveHeaderLine(std::string_view line) override;
    bool receiveBody(std::string_view bytes) override;
    bool finish(std::optional<HttpError> error) override;
    void abandon() override { closeFile(false); }

private:
    enum class Decision { Undecided, Write, Complete, Restart, Reject };

    bool decide();
    bool accept(Decision decision, std::int64_t totalBytes, bool startAfresh = false);
    bool restartFromZero();
    bool writeAll(std::string_view bytes);
    std::optional<HttpError> complete();
    void closeFile(bool sync);

    Settings m_settings;
    Report m_report;

    std::mutex m_mutex; // guards the file against cancel() from another thread
    bool m_cancelled { false };
    bool m_ended { false };

    int m_file { -1 };
    std::int64_t m_offset { 0 }; // bytes on disk when the request went out
    int m_retriesLeft { 0 };
    bool m_restarted { false };
    Decision m_decision { Decision::Undecided };
    std::optional<HttpError> m_ownError;
    ResponseHeadReader m_head;
};

} // namespace kit
