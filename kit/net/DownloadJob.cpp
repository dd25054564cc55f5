#include "kit/net/DownloadJob.h"

#include "kit/base/DispatchQueue.h"
#include "kit/base/FileStore.h"
#include "kit/base/NeverDestroyed.h"
#include "kit/base/ProcessState.h"
#include "kit/net/HttpResponse.h"

#include <curl/curl.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <fcntl.h>
#include <limits>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

namespace kit {

namespace {

// libcurl hands the body over 16 kB at a time, whatever its receive buffer; the body is gathered into
// pieces of this size for the disk. A larger receive buffer still saves reads of the socket.
constexpr long receiveBufferBytes = 256 * 1024;
constexpr std::size_t pieceBytes = 256 * 1024;
// A piece's buffer: the last 16 kB that fill it may overrun it by up to as much.
constexpr std::size_t pieceBufferBytes = pieceBytes + CURL_MAX_WRITE_SIZE;
// A file in memory takes each piece in one write.
constexpr std::size_t wholePieces = std::numeric_limits<std::size_t>::max();
// A piece that fills slowly (a slow network) goes to the disk after this long all the same.
constexpr auto pieceWait = std::chrono::milliseconds(500);
// Pieces waiting for the disk (2 MB) past which the transfer waits for it: enough to ride out a disk
// that falls behind for a moment, and no more pages than that to fault in once.
constexpr int backlogPieces = 8;
constexpr auto progressInterval = std::chrono::milliseconds(100);

struct ContentRange {
    std::optional<std::int64_t> first; // nothing for "bytes */total"
    std::optional<std::int64_t> last;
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
    range.last = number(span.substr(dash + 1));
    if (!range.first || !range.last || *range.last < *range.first)
        return std::nullopt;
    return range;
}

std::optional<std::int64_t> headerNumber(const HttpHeaders& headers, std::string_view name)
{
    auto value = headers.value(name);
    return value ? number(*value) : std::nullopt;
}

// Content-Length as a size: -1 when absent or no number; digits beyond any size (more than 2^63 - 1)
// count as the largest, which no disk holds.
std::int64_t declaredLength(const HttpHeaders& headers)
{
    auto text = headers.value("Content-Length").value_or("");
    std::int64_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error == std::errc::result_out_of_range && end == text.data() + text.size())
        return std::numeric_limits<std::int64_t>::max();
    return number(text).value_or(-1);
}

// libcurl calls this often, also while nothing arrives, so bytes and progress held back reach the
// disk and the main thread even when the bytes stop coming.
int flushHeldBytes(void* job, curl_off_t, curl_off_t, curl_off_t, curl_off_t) noexcept
{
    static_cast<DownloadJob*>(job)->flushHeld();
    return 0;
}

// A page of text (an error or login page a server hands out in place of the file) is no media.
bool isTextPage(const HttpHeaders& headers)
{
    HttpResponse response;
    response.headers = headers;
    std::string type = response.mimeType();
    return type.starts_with("text/") || type == "application/json" || type == "application/xml"
        || type == "application/xhtml+xml" || type == "application/javascript";
}

// The worker hands over pieces until its thread stops, which comes later as the process ends. Between
// test cases a case's disk steps (its renames and removals) are done before the next case starts.
DispatchQueue& diskQueue()
{
    static const NeverDestroyed<std::shared_ptr<DispatchQueue>> queue(DispatchQueue::makeSerial("kit.downloads.disk"));
    static DispatchQueue& tracked = []() -> DispatchQueue& {
        ProcessState::onReset(ProcessState::Stage::DrainQueues, [] { (*queue)->waitIdle(); });
        return **queue;
    }();
    return tracked;
}

// A file whose pages live in memory alone (tmpfs, ramfs): no writeback, so nothing but the number of
// writes tells their cost apart.
bool isInMemory(int file)
{
    struct statfs status { };
    return ::fstatfs(file, &status) == 0 && (status.f_type == TMPFS_MAGIC || status.f_type == RAMFS_MAGIC);
}

} // namespace

DownloadJob::DownloadJob(Settings settings, Report report)
    : m_settings(std::move(settings))
    , m_report(std::move(report))
    , m_backlog(pieceBufferBytes, backlogPieces)
    , m_retriesLeft(m_settings.timeoutRetries)
{
}

DownloadJob::~DownloadJob()
{
    closeFile();
    curl_slist_free_all(m_requestHeaders);
}

// Behind the disk steps of an earlier job on the same file (a cancelled one's final sync), so that
// this one opens the file as they left it.
void DownloadJob::start(std::shared_ptr<HttpWorker::Link> worker)
{
    m_worker = std::move(worker);
    diskQueue().async([self = shared_from_this()] { self->prepareRunOnDisk(); });
}

void DownloadJob::inDiskOrder(std::function<void()> step)
{
    diskQueue().async(std::move(step));
}

bool DownloadJob::cancel()
{
    auto stage = Stage::Running;
    return m_stage.compare_exchange_strong(stage, Stage::Cancelled) || stage == Stage::Cancelled;
}

// The job's last report may go: false when a cancel came first.
bool DownloadJob::endUnlessCancelled()
{
    auto stage = Stage::Running;
    return m_stage.compare_exchange_strong(stage, Stage::Ended);
}

// No limit on the whole transfer, which may be long; a stalled one times out instead.
HttpTimeLimits DownloadJob::timeLimits() const
{
    return { .whole = std::nullopt, .idle = HttpTimeLimits::fromSeconds(m_settings.idleTimeout) };
}

std::optional<HttpError> DownloadJob::configure(CURL* handle)
{
    m_head = {};
    m_decision = Decision::Undecided;
    m_ownError.reset();
    m_written = 0;
    m_totalBytes = -1;
    m_unreported = 0;
    curl_slist_free_all(m_requestHeaders);
    m_requestHeaders = nullptr;

    if (isCancelled())
        return HttpError::make(HttpError::Code::Cancelled);

    // A plain Range header rather than libcurl's resume, which refuses a 200 answer: that answer
    // is judged here. If-Range makes a server whose file changed answer whole.
    if (m_validators) {
        curl_easy_setopt(handle, CURLOPT_RANGE, (std::to_string(m_offset) + "-").c_str());
        if (!m_validators->ifRange().empty()) {
            m_requestHeaders = curl_slist_append(nullptr, ("If-Range: " + m_validators->ifRange()).c_str());
            curl_easy_setopt(handle, CURLOPT_HTTPHEADER, m_requestHeaders);
        }
    }
    curl_easy_setopt(handle, CURLOPT_BUFFERSIZE, receiveBufferBytes);
    curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, flushHeldBytes);
    curl_easy_setopt(handle, CURLOPT_XFERINFODATA, this);
    curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(handle, CURLOPT_USERAGENT, m_settings.userAgent.c_str());
    return std::nullopt;
}

// On the disk queue, before each run: the file is opened and what the request asks for is worked out
// from the bytes and the validators on disk, behind the steps of the run before (its pieces), so that
// the worker finds everything at hand. A file that cannot be opened fails the transfer.
void DownloadJob::prepareRunOnDisk()
{
    closeFile();
    if (isCancelled())
        return;
    if (auto error = openPartialFile())
        return failOnDisk(error);
    // Bytes without validators may be of another file than the server's now: the whole file is asked
    // for.
    m_validators.reset();
    if (m_onDisk > 0 && !m_fromZeroDue)
        m_validators = ResumeValidators::load(m_settings.partialPath);
    m_offset = m_validators ? m_onDisk : 0;
    m_folderSpace = FileStore::diskSpace(m_settings.partialPath.parent_path());
    m_worker->add(shared_from_this());
}

// Appending, so that after the file is started afresh the writes begin at its start again.
std::optional<HttpError> DownloadJob::openPartialFile()
{
    std::error_code ignored;
    std::filesystem::create_directories(m_settings.partialPath.parent_path(), ignored);
    constexpr int flags = O_WRONLY | O_APPEND | O_CLOEXEC;
    m_file = ::open(m_settings.partialPath.c_str(), flags);
    if (m_file < 0 && errno == ENOENT) {
        m_file = ::open(m_settings.partialPath.c_str(), flags | O_CREAT | O_EXCL, 0644);
        m_createdFile = m_createdFile || m_file >= 0;
    }
    struct stat status { };
    if (m_file < 0 || ::fstat(m_file, &status) != 0)
        return HttpError::ofDisk(errno);
    m_onDisk = status.st_size;
    m_writeBytes = m_settings.writeBytes.value_or(isInMemory(m_file) ? wholePieces : diskWriteBytes);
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
    long status = m_head.status();
    if ((status == 200 || status == 206) && isTextPage(headers)) {
        HttpResponse response;
        response.headers = headers;
        return reject(HttpError::unacceptableContentType(response.mimeType()));
    }
    switch (status) {
    case 200: {
        // The whole file, also when a range was asked for: the partial file starts afresh.
        m_offset = 0;
        return accept(Decision::Write, declaredLength(headers));
    }
    case 206:
        return decidePartial();
    case 416: {
        auto range = parseContentRange(headers.value("Content-Range").value_or(""));
        bool sameFile = m_validators && (m_validators->totalBytes < 0 || m_validators->totalBytes == m_offset);
        if (m_offset > 0 && sameFile && range && !range->first && range->total == m_offset)
            return accept(Decision::Complete, m_offset);
        return restartFromZero();
    }
    default:
        return reject(HttpError::unacceptableStatus(status, m_head.reasonPhrase()));
    }
}

// A part is taken only when it goes on from the bytes on disk to the end of the same file.
bool DownloadJob::decidePartial()
{
    auto& headers = m_head.headers();
    auto range = parseContentRange(headers.value("Content-Range").value_or(""));
    auto unusable = [&] { return reject(HttpError::unacceptableStatus(m_head.status(), m_head.reasonPhrase())); };
    if (!range || !range->first || !range->total)
        return unusable();
    if (m_validators && m_validators->contradictedBy(ResumeValidators::fromResponse(headers, *range->total)))
        return restartFromZero(); // the file changed: the bytes on disk belong to another
    if (*range->first != m_offset || *range->last != *range->total - 1)
        return unusable();
    auto length = headerNumber(headers, "Content-Length");
    if (length && *length != *range->last - *range->first + 1)
        return unusable();
    return accept(Decision::Write, *range->total);
}

bool DownloadJob::accept(Decision decision, std::int64_t totalBytes)
{
    if (isCancelled())
        return false;
    // A length no disk here can hold fails at once, before anything of it is stored or reported.
    if (decision == Decision::Write && !hasRoomFor(totalBytes))
        return reject(HttpError::make(HttpError::Code::DiskFull));
    if (decision == Decision::Write && m_offset == 0)
        startFileAfresh(totalBytes);
    m_decision = decision;
    m_totalBytes = totalBytes;
    m_report(DownloadEvent::responseHeaders(m_head.headers(), totalBytes, m_offset));
    // The first report of a resumed transfer counts what is already on disk.
    if (m_offset > 0)
        m_report(DownloadEvent::bytesReceived(m_offset));
    m_lastReport = {}; // the first bytes go at once
    return true;
}

// Whether the bytes still to come fit in the download folder's free space as it was when the request
// went out; an unknown total does.
bool DownloadJob::hasRoomFor(std::int64_t totalBytes) const
{
    if (totalBytes < 0)
        return true;
    if (m_folderSpace.total == 0)
        return true; // not known: the writes will tell
    return static_cast<std::uint64_t>(std::max<std::int64_t>(totalBytes - m_offset, 0)) <= m_folderSpace.free;
}

// A file from its start replaces the bytes on disk. The disk queue does so ahead of the first piece of
// the body; should it fail, no piece lands and the transfer fails with the disk's error.
void DownloadJob::startFileAfresh(std::int64_t totalBytes)
{
    m_fromZeroDue = false;
    diskQueue().async(
        [self = shared_from_this(), validators = ResumeValidators::fromResponse(m_head.headers(), totalBytes)] {
            if (self->isCancelled())
                return;
            if (auto error = self->replaceFileOnDisk(validators))
                self->keepDiskFailure(*error);
        });
}

// The old validators go before the old bytes, and the new ones are in place before the new bytes, so
// that at every moment the validators on disk, when there are any, are those of the bytes in the
// partial file.
std::optional<HttpError> DownloadJob::replaceFileOnDisk(const ResumeValidators& validators)
{
    if (m_onDisk > 0) {
        if (!ResumeValidators::remove(m_settings.partialPath) || ::ftruncate(m_file, 0) != 0)
            return HttpError::ofDisk(errno);
        m_onDisk = 0;
    }
    if (!validators.save(m_settings.partialPath))
        return HttpError::ofDisk(errno);
    return std::nullopt;
}

bool DownloadJob::reject(HttpError error)
{
    m_decision = Decision::Reject;
    m_ownError = std::move(error);
    return false;
}

// The next run asks for the whole file; its answer replaces the bytes on disk.
bool DownloadJob::restartFromZero()
{
    if (m_restarted)
        return reject(HttpError::unacceptableStatus(m_head.status(), m_head.reasonPhrase()));
    m_restarted = true;
    m_fromZeroDue = true;
    m_decision = Decision::Restart;
    return false;
}

HttpJob::BodyIntake DownloadJob::receiveBody(std::string_view bytes)
{
    if (m_decision == Decision::Complete)
        return BodyIntake::Taken; // the body of a 416 is no part of the file
    if (m_decision != Decision::Write || isCancelled())
        return BodyIntake::Refused;
    if (auto failure = m_backlog.failure()) {
        m_ownError = std::move(failure);
        return BodyIntake::Refused;
    }
    if (!m_piece) {
        m_piece = m_backlog.take();
        if (!m_piece)
            return BodyIntake::Paused; // the disk queue resumes the transfer once it has caught up
    }
    if (m_piece->empty())
        m_pieceStarted = std::chrono::steady_clock::now();
    m_piece->append(bytes);
    if (m_piece->size() >= pieceBytes)
        handOverPiece();
    auto size = static_cast<std::int64_t>(bytes.size());
    m_written += size;
    m_unreported += size;
    reportProgress(false);
    return BodyIntake::Taken;
}

void DownloadJob::flushHeld()
{
    if (m_decision != Decision::Write)
        return;
    if (m_piece && !m_piece->empty() && std::chrono::steady_clock::now() - m_pieceStarted >= pieceWait)
        handOverPiece();
    reportProgress(false);
}

// The disk queue writes the pieces in the order they are handed over. An empty buffer stays with the
// worker for the next piece.
void DownloadJob::handOverPiece()
{
    if (!m_piece || m_piece->empty())
        return;
    diskQueue().async(
        [self = shared_from_this(), piece = std::move(*m_piece)]() mutable { self->writePiece(std::move(piece)); });
    m_piece.reset();
}

// On the disk queue. A cancelled job changes the file no more, and after a failed write no later
// piece lands behind the gap. The buffer goes back to be filled again.
void DownloadJob::writePiece(std::string piece)
{
    if (!isCancelled() && !m_backlog.failure()) {
        if (auto error = writeAll(piece))
            keepDiskFailure(*error);
    }
    if (m_backlog.returnWakesWorker(std::move(piece)))
        m_worker->resume(shared_from_this());
}

// On the disk queue: the first failure of the disk stops the pieces after it, and the worker, told at
// once when it waits for the disk, ends the transfer with it.
void DownloadJob::keepDiskFailure(HttpError error)
{
    if (m_backlog.failWakesWorker(std::move(error)))
        m_worker->resume(shared_from_this());
}

// Each report is a post to the main thread: at most ten a second, however fast the bytes come.
void DownloadJob::reportProgress(bool force)
{
    if (m_unreported == 0)
        return;
    auto now = std::chrono::steady_clock::now();
    if (!force && now - m_lastReport < progressInterval)
        return;
    m_report(DownloadEvent::bytesReceived(m_unreported));
    m_unreported = 0;
    m_lastReport = now;
}

// In writes of at most the size chosen for the file: the cost of a write to the page cache depends on
// its size.
std::optional<HttpError> DownloadJob::writeAll(std::string_view bytes)
{
    auto most = std::max<std::size_t>(m_writeBytes, 1);
    while (!bytes.empty()) {
        auto written = ::write(m_file, bytes.data(), std::min(bytes.size(), most));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return HttpError::ofDisk(written < 0 ? errno : ENOSPC);
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return std::nullopt;
}

// The worker is done with the run; what comes next waits on the disk queue behind the run's pieces,
// and the job stays alive there. A run again goes back to the worker from there (prepareRunOnDisk()).
bool DownloadJob::finish(std::optional<HttpError> error)
{
    if (isCancelled())
        return false;
    reportProgress(true);
    handOverPiece(); // bytes received are the partial file's, whatever comes next
    bool succeeded = !error && !m_ownError && (m_decision == Decision::Write || m_decision == Decision::Complete);
    bool retried = error && error->code == HttpError::Code::TimedOut && m_decision != Decision::Reject
        && m_retriesLeft > 0;
    if (retried)
        --m_retriesLeft;
    auto self = shared_from_this();
    if (succeeded)
        diskQueue().async([self] { self->completeOnDisk(); });
    else if (m_decision == Decision::Restart || retried)
        diskQueue().async([self] { self->prepareRunOnDisk(); });
    else
        diskQueue().async([self, error = std::move(error)] { self->failOnDisk(error); });
    return false;
}

// The job's own finding (a text page, a write that failed) tells more than what the network did
// meanwhile.
void DownloadJob::failOnDisk(std::optional<HttpError> error)
{
    closeFile();
    if (!endUnlessCancelled())
        return;
    removeIfLeftEmpty();
    auto failure = m_ownError ? m_ownError : m_backlog.failure();
    m_report(DownloadEvent::failed(failure.value_or(error.value_or(HttpError::make(HttpError::Code::ConnectionLost)))));
}

// A partial file this job made and never wrote to (a text page came, or nothing did) is no partial
// download: it goes, with the validators saved for it. A file of an earlier attempt stays as it is.
void DownloadJob::removeIfLeftEmpty()
{
    if (m_createdFile && FileStore::fileSize(m_settings.partialPath) == 0u
        && ::unlink(m_settings.partialPath.c_str()) == 0)
        ResumeValidators::remove(m_settings.partialPath);
}

// On the disk queue, after the last piece: the file is synced before it takes its name, so a name
// never stands for bytes not yet on disk. A cancel that came first leaves the partial file as it is:
// the stage moves on only once, so once cancel() returned true no rename follows.
void DownloadJob::completeOnDisk()
{
    auto error = m_backlog.failure();
    auto synced = syncAndClose();
    if (!error)
        error = synced;
    if (!endUnlessCancelled())
        return;
    if (!error)
        error = moveIntoPlace();
    if (!error)
        ResumeValidators::remove(m_settings.partialPath); // a leftover is harmless: the next file replaces it
    else
        removeIfLeftEmpty();
    m_report(error ? DownloadEvent::failed(*error) : DownloadEvent::finished());
}

std::optional<HttpError> DownloadJob::syncAndClose()
{
    int failure = ::fsync(m_file) == 0 ? 0 : errno;
    if (::close(m_file) != 0 && failure == 0)
        failure = errno;
    m_file = -1;
    return failure == 0 ? std::nullopt : std::optional(HttpError::ofDisk(failure));
}

// Only a whole file takes the destination's name: a body that ended short (no Content-Length, a cut
// the server did not signal) stays the partial file for the next attempt, and so does a file whose
// new name the disk would not keep.
std::optional<HttpError> DownloadJob::moveIntoPlace()
{
    std::int64_t size = m_decision == Decision::Complete ? m_offset : m_offset + m_written;
    if (m_totalBytes >= 0 && size != m_totalBytes)
        return HttpError::make(HttpError::Code::ConnectionLost);
    auto folder = m_settings.destination.parent_path();
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    if (::rename(m_settings.partialPath.c_str(), m_settings.destination.c_str()) != 0)
        return HttpError::ofDisk(errno);
    if (!FileStore::syncFolder(folder)) {
        int failure = errno;
        ::rename(m_settings.destination.c_str(), m_settings.partialPath.c_str());
        return HttpError::ofDisk(failure);
    }
    return std::nullopt;
}

// On a path that fails anyway, or for a run to come that opens the file afresh; the bytes written
// are judged by the file's size then.
void DownloadJob::closeFile()
{
    if (m_file < 0)
        return;
    ::close(m_file);
    m_file = -1;
}

} // namespace kit
