#include "kit/net/DownloadJob.h"

#include <curl/curl.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kit {

namespace {

struct ContentRange {
    std::optional<std::int64_t> first; // nothing for "bytes */total"
    std::optional<std::int64_t> total; // nothing for ".../*"
};

std::optional<std::int64_t> number(std::string_view text)
{
    std::int64_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < 0)
        return std::nullopt;
    return value;
}

// "bytes 100-199/1000", "bytes 100-199/*", "bytes */1000".
std::optional<ContentRange> parseContentRange(std::string_view text)
{
    if (!text.starts_with("bytes "))
        return std::nullopt;
    text.remove_prefix(6);
    auto slash = text.find('/');
    if (slash == std::string_view::npos)
        return std::nullopt;
    ContentRange range;
    auto span = text.substr(0, slash);
    auto total = text.substr(slash + 1);
    if (total != "*") {
        range.total = number(total);
        if (!range.total)
            return std::nullopt;
    }
    if (span == "*")
        return range;
    auto dash = span.find('-');
    if (dash == std::string_view::npos)
        return std::nullopt;
    range.first = number(span.substr(0, dash));
    if (!range.first || !number(span.substr(dash + 1)))
        return std::nullopt;
    return range;
}

std::optional<std::int64_t> headerNumber(const HttpHeaders& headers, std::string_view name)
{
    auto value = headers.value(name);
    return value ? number(*value) : std::nullopt;
}

} // namespace

DownloadJob::DownloadJob(Settings settings, Report report)
    : m_settings(std::move(settings))
    , m_report(std::move(report))
    , m_retriesLeft(m_settings.timeoutRetries)
{
}

DownloadJob::~DownloadJob()
{
    closeFile(false);
}

bool DownloadJob::cancel()
{
    std::lock_guard lock(m_mutex);
    if (m_ended)
        return false;
    m_cancelled = true;
    return true;
}

std::optional<HttpError> DownloadJob::configure(CURL* handle)
{
    m_head = {};
    m_decision = Decision::Undecided;
    m_ownError.reset();

    std::lock_guard lock(m_mutex);
    if (m_cancelled)
        return HttpError::make(HttpError::Code::Cancelled);
    std::error_code ignored;
    std::filesystem::create_directories(m_settings.partialPath.parent_path(), ignored);
    // Appending, so that after a restart truncates the file the writes begin at its start again.
    m_file = ::open(m_settings.partialPath.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    struct stat status { };
    if (m_file < 0 || ::fstat(m_file, &status) != 0)
        return HttpError::make(HttpError::Code::WriteFailed);
    m_offset = status.st_size;

    // A plain Range header rather than libcurl's resume, which refuses a 200 answer: that answer
    // is judged here.
    if (m_offset > 0)
        curl_easy_setopt(handle, CURLOPT_RANGE, (std::to_string(m_offset) + "-").c_str());
    curl_easy_setopt(handle, CURLOPT_USERAGENT, m_settings.userAgent.c_str());
    // No time-out for the whole transfer, which may be long; a stalled one times out instead.
    auto idleSeconds = std::max(1L, static_cast<long>(std::ceil(m_settings.idleTimeout)));
    curl_easy_setopt(handle, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(handle, CURLOPT_LOW_SPEED_TIME, idleSeconds);
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT, idleSeconds);
    return std::nullopt;
}

bool DownloadJob::receiveHeaderLine(std::string_view line)
{
    if (m_head.feed(line) != ResponseHeadReader::Event::FinalHeadEnded)
        return true;
    return decide();
}

bool DownloadJob::decide()
{
    auto& headers = m_head.headers();
    auto range = parseContentRange(headers.value("Content-Range").value_or(""));
    switch (m_head.status()) {
    case 200:
        // The whole file, also when a range was asked for: the partial file starts afresh.
        return accept(Decision::Write, headerNumber(headers, "Content-Length").value_or(-1), true);
    case 206: {
        if (!range || range->first != m_offset)
            return restartFromZero();
        auto length = headerNumber(headers, "Content-Length");
        return accept(Decision::Write, range->total.value_or(length ? m_offset + *length : -1));
    }
    case 416:
        if (m_offset > 0 && range && !range->first && range->total == m_offset)
            return accept(Decision::Complete, m_offset);
        return restartFromZero();
    default:
        m_decision = Decision::Reject;
        m_ownError = HttpError::unacceptableStatus(m_head.status(), m_head.reasonPhrase());
        return false;
    }
}

bool DownloadJob::accept(Decision decision, std::int64_t totalBytes, bool startAfresh)
{
    {
        std::lock_guard lock(m_mutex);
        if (m_cancelled)
            return false;
        if (startAfresh && m_offset > 0) {
            if (::ftruncate(m_file, 0) != 0) {
                m_ownError = HttpError::make(HttpError::Code::WriteFailed);
                return false;
            }
            m_offset = 0;
        }
    }
    m_decision = decision;
    m_report(DownloadEvent::responseHeaders(m_head.headers(), totalBytes, m_offset));
    // The first report of a resumed transfer counts what is already on disk.
    if (m_offset > 0)
        m_report(DownloadEvent::bytesReceived(m_offset));
    return true;
}

bool DownloadJob::restartFromZero()
{
    if (m_restarted) {
        m_decision = Decision::Reject;
        m_ownError = HttpError::unacceptableStatus(m_head.status(), m_head.reasonPhrase());
        return false;
    }
    m_restarted = true;
    m_decision = Decision::Restart;
    return false;
}

bool DownloadJob::receiveBody(std::string_view bytes)
{
    if (m_decision == Decision::Complete)
        return true; // the body of a 416 is no part of the file
    if (m_decision != Decision::Write)
        return false;
    {
        std::lock_guard lock(m_mutex);
        if (m_cancelled || !writeAll(bytes))
            return false;
    }
    m_report(DownloadEvent::bytesReceived(static_cast<std::int64_t>(bytes.size())));
    return true;
}

bool DownloadJob::writeAll(std::string_view bytes)
{
    while (!bytes.empty()) {
        auto written = ::write(m_file, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            m_ownError = HttpError::make(errno == ENOSPC ? HttpError::Code::DiskFull : HttpError::Code::WriteFailed);
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

bool DownloadJob::finish(std::optional<HttpError> error)
{
    bool succeeded = !error && (m_decision == Decision::Write || m_decision == Decision::Complete);
    closeFile(succeeded);

    std::unique_lock lock(m_mutex);
    if (m_cancelled) {
        m_ended = true;
        return false;
    }
    if (m_decision == Decision::Restart) {
        std::error_code ignored;
        std::filesystem::resize_file(m_settings.partialPath, 0, ignored);
        return true;
    }
    if (error && error->code == HttpError::Code::TimedOut && m_decision != Decision::Reject && m_retriesLeft > 0) {
        --m_retriesLeft;
        return true;
    }

    if (m_ownError)
        error = m_ownError;
    else if (succeeded)
        error = complete();
    else if (!error)
        error = HttpError::make(HttpError::Code::ConnectionLost);
    m_ended = true;
    lock.unlock();

    m_report(error ? DownloadEvent::failed(*error) : DownloadEvent::finished());
    return false;
}

std::optional<HttpError> DownloadJob::complete()
{
    std::error_code failure;
    std::filesystem::create_directories(m_settings.destination.parent_path(), failure);
    std::filesystem::rename(m_settings.partialPath, m_settings.destination, failure);
    if (failure)
        return HttpError::make(HttpError::Code::WriteFailed);
    return std::nullopt;
}

void DownloadJob::closeFile(bool sync)
{
    if (m_file < 0)
        return;
    if (sync)
        ::fsync(m_file);
    ::close(m_file);
    m_file = -1;
}

} // namespace kit
