/*
 * Reads and writes the page's watch history. The lookups ask FileManage::findTheLast for the
 * video's newest record in the caches folder's history file. entry turns the page's Playing
 * snapshot into a PlayHistoryWriter::Entry or refuses it. record queues that entry on the global
 * queue and counts it in a process-wide tally, so waitForQueuedWrites can block until every queued
 * write has ended.
 */
#include "src/playback/PlayHistoryRecorder.h"

#include "kit/base/AppFolders.h"
#include "kit/base/DispatchQueue.h"
#include "kit/base/NeverDestroyed.h"
#include "src/playback/PlayDownloadPicker.h"
#include "src/store/FileManage.h"
#include "src/store/KSBHistoryRecord.h"
#include "src/store/RecordStore.h"
#include "src/widgets/KSBBaseViewController.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace {

std::filesystem::path historyFilePath()
{
    return kit::AppFolders::caches() / KSBHistoryRecord::fileName;
}

// The category as a history record keeps it: each field only when it is set.
kit::Value categoryRecord(const VideoTypeModel& category)
{
    // Parent is copied only when it is a dictionary, and the other four fields only when not null,
    // so an empty category gives an empty dictionary.
    kit::Value record = kit::Dictionary();
    if (category.Parent().isDictionary())
        record.set("Parent", category.Parent());
    const std::pair<const char*, const kit::Value*> fields[] = { { "Name", &category.Name() }, { "Id", &category.Id() },
        { "Createtime", &category.Createtime() }, { "Icon", &category.Icon() } };
    for (const auto& [key, value] : fields)
        if (!value->isNull())
            record.set(key, *value);
    return record;
}

bool isInvalid(const KSBVideoDetailUrlModel& source)
{
    // Only an Invalid whose decimal text is "1" marks the source unusable.
    return source.Invalid().decimalText() == "1";
}

void setIfPresent(kit::Value& record, std::string_view key, const kit::Value& value)
{
    if (!value.isNull())
        record.set(key, value);
}

// The history writes queued and not yet ended.
class QueuedWrites {
public:
    // Called before a write is queued; end is called after it, so the count covers the whole time
    // it is queued and running.
    void add()
    {
        std::lock_guard lock(m_mutex);
        ++m_count;
    }
    void end()
    {
        std::lock_guard lock(m_mutex);
        // Waiters are woken only when the count reaches zero.
        if (--m_count == 0)
            m_ended.notify_all();
    }
    bool waitForNone(double seconds)
    {
        std::unique_lock lock(m_mutex);
        // Returns at once when nothing is counted. The predicate is checked again on every
        // wake-up, and the result is false when the time runs out with writes still counted.
        return m_ended.wait_for(lock, std::chrono::duration<double>(seconds), [this] { return m_count == 0; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_ended;
    std::size_t m_count { 0 };
};

// Never destroyed: a write may still end on the global queue as the process ends.
QueuedWrites& queuedWrites()
{
    static kit::NeverDestroyed<QueuedWrites> writes;
    return *writes;
}

} // namespace

bool PlayHistoryRecorder::isRead()
{
    return RecordStore::at(historyFilePath()).isRead();
}

kit::NotificationCenter::Observation PlayHistoryRecorder::onRead(std::function<void()> then)
{
    return RecordStore::at(historyFilePath()).onRead(std::move(then));
}

std::int64_t PlayHistoryRecorder::lastEpisodeNumber(const kit::Value& movieId)
{
    kit::Array last = FileManage::findTheLast(movieId.decimalText(), historyFilePath());
    // With no record, a null value is passed on.
    return KSBHistoryRecord::episodeNumber(last.empty() ? kit::Value() : last[0]);
}

std::int64_t PlayHistoryRecorder::resumePosition(const kit::Value& movieId, const std::string& episodeNumber)
{
    kit::Array last = FileManage::findTheLast(movieId.decimalText(), historyFilePath());
    // The first element gives the episode and the second the position, so fewer than two leaves no
    // position to resume.
    if (last.size() < 2)
        return 0;
    // The newest record of the video may be of another episode: its position says nothing here.
    if (KSBHistoryRecord::episodeNumber(last[0]) != KSBHistoryRecord::episodeNumber(kit::Value(episodeNumber)))
        return 0;
    return KSBHistoryRecord::resumePosition(last[1]);
}

std::int64_t PlayHistoryRecorder::startingPoint(std::int64_t position, std::int64_t duration)
{
    // With kWatchedToTheEnd at 5000 and a duration of 600000, a position of 596000 gives 0 and
    // 500000 stays 500000; a duration of 0 returns the position as given.
    return duration > 0 && position >= duration - kWatchedToTheEnd ? 0 : position;
}

void PlayHistoryRecorder::record(const Playing& playing)
{
    auto made = entry(playing);
    if (!made)
        return;
    // Counted before the job is queued, so a wait started right after record cannot miss it.
    queuedWrites().add();
    kit::DispatchQueue::global().async([entry = std::move(*made)]() mutable {
        PlayHistoryWriter::write(std::move(entry));
        // Runs whether the write succeeded or not, so a failed write still lets the waiters go.
        queuedWrites().end();
    });
}

bool PlayHistoryRecorder::waitForQueuedWrites(double seconds)
{
    return queuedWrites().waitForNone(seconds);
}

std::optional<PlayHistoryWriter::Entry> PlayHistoryRecorder::entry(const Playing& playing)
{
    // A missing episode or URL list counts as no sources. The empty check is needed because all_of
    // is true on an empty range.
    static const KSBVideoDetailListSingleModel::UrlList noSources;
    const auto* episode = playing.episode;
    const auto& sources = episode && episode->Urls() ? *episode->Urls() : noSources;
    const bool allInvalid = !sources.empty()
        && std::all_of(sources.begin(), sources.end(), [](const auto& source) { return isInvalid(*source); });
    if (allInvalid || playing.playError || !playing.sourceUrl)
        return std::nullopt;

    const KSBVideoInfoModel& video = playing.video;
    const bool online = !playing.fromOffLine;
    const auto& category = playing.detail ? playing.detail->VideoType() : nullptr;
    const kit::Value categoryName = category ? category->Name() : kit::Value();
    // Offline records may lack a category name or a video name; online ones may not.
    if (online && (!categoryName.isString() || !video.Name().isString()))
        return std::nullopt;

    PlayHistoryWriter::Entry entry;
    kit::Value& record = entry.record;
    record = kit::Dictionary();
    setIfPresent(record, KSBHistoryRecord::VideoTypeName, categoryName);
    // TotalNum is left out when the count is 0 or less.
    if (playing.episodeCount > 0)
        record.set(KSBHistoryRecord::TotalNum, kit::Value(playing.episodeCount));
    setIfPresent(record, KSBHistoryRecord::Name, video.Name());
    if (video.VideoType())
        record.set(KSBHistoryRecord::VideoType, categoryRecord(*video.VideoType()));
    if (video.CanSave())
        record.set(KSBHistoryRecord::CanSave, kit::Value(true));
    if (episode && !episode->Id().isNull())
        record.set(KSBHistoryRecord::Id, kit::Value(episode->Id().decimalText()));
    record.set(KSBHistoryRecord::ComplexFlag, kit::Value(playing.complex));
    setIfPresent(record, KSBHistoryRecord::movieId, video.movieId());
    setIfPresent(record, KSBHistoryRecord::thirdType, video.ThirdType());
    record.set(KSBHistoryRecord::URLString, kit::Value(*playing.sourceUrl));
    record.set(KSBHistoryRecord::TotalTime, kit::Value(playing.duration));
    record.set(KSBHistoryRecord::CurrentTime, kit::Value(playing.position));
    record.set(KSBHistoryRecord::whichNum, kit::Value(playing.episodeNumber));
    if (episode)
        setIfPresent(record, KSBHistoryRecord::Tag, episode->Tag());
    record.set(KSBHistoryRecord::IsDownLoad, kit::Value(episode && PlayDownloadPicker::ifIsInLoadList(episode->Id())));
    // Set when the download list is unread, so IsDownLoad above may be false without a check.
    entry.downloadMarkUnknown = episode && !PlayDownloadPicker::downloadList().isRead();

    // The poster: the one carried in, or, online, the video's own picture fetched by the job.
    if (online && !KSBBaseViewController::stringIsNullOrEmpty(video.Picture()))
        entry.posterToFetch = video.Picture();
    else if (playing.carriedPoster)
        record.set(KSBHistoryRecord::Picture, kit::Value(*playing.carriedPoster));
    else if (online && playing.fromRecent)
        return std::nullopt;
    return entry;
}
