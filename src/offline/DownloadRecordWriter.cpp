/*
 * Serialises changes to the download record file on one serial queue. Off the main thread, submit
 * schedules a batch at once. On the main thread it posts one task per main-loop pass, so all
 * changes from that pass share a batch. writeBatch applies each batch's edits in order inside one
 * RecordFile::change and hands every change's written callback the same WrittenRecords. hold and
 * release delay scheduling, stop drops pending changes and waits, and start enables writing again;
 * m_mutex guards every flag and the pending list.
 */
#include "src/offline/DownloadRecordWriter.h"

#include "kit/base/AppFolders.h"
#include "kit/base/RunLoop.h"
#include "src/store/FileManage.h"
#include "src/store/KSBDownloadRecord.h"
#include "src/store/RecordFile.h"

DownloadRecordWriter& DownloadRecordWriter::shared()
{
    // Never destroyed: batches may still be on their way while the process ends.
    static auto* writer = new DownloadRecordWriter;
    return *writer;
}

DownloadRecordWriter::DownloadRecordWriter()
    : m_queue(kit::DispatchQueue::makeSerial("nv.offline.records"))
{
}

std::filesystem::path DownloadRecordWriter::path()
{
    return kit::AppFolders::caches() / std::string(KSBDownloadRecord::fileName);
}

void DownloadRecordWriter::submit(Change change)
{
    std::lock_guard lock(m_mutex);
    // After stop, changes are dropped without a callback.
    if (m_stopped)
        return;
    m_pending.push_back(std::move(change));
    if (!kit::RunLoop::main().isMainThread()) {
        scheduleLocked();
        return;
    }
    if (m_postedFromMain)
        return;
    // Whatever else this pass of the main loop submits joins the same batch.
    m_postedFromMain = true;
    kit::RunLoop::main().post([this] {
        std::lock_guard lock(m_mutex);
        // Cleared under the lock, so the next main-thread submit posts again.
        m_postedFromMain = false;
        scheduleLocked();
    });
}

void DownloadRecordWriter::scheduleLocked()
{
    // At most one batch sits in the queue at a time. Changes that arrive meanwhile are picked up
    // by that batch's swap, or scheduled afresh once m_inQueue is cleared.
    if (m_inQueue || m_holds > 0 || m_pending.empty())
        return;
    m_inQueue = true;
    m_queue->async([this] { writeBatch(); });
}

void DownloadRecordWriter::writeBatch()
{
    std::vector<Change> batch;
    {
        std::lock_guard lock(m_mutex);
        m_inQueue = false;
        if (m_stopped)
            return;
        batch.swap(m_pending);
    }
    bool mayStartAfresh = false;
    for (auto& change : batch)
        mayStartAfresh = mayStartAfresh || change.startAfreshWhenDamaged;
    auto whenDamaged = mayStartAfresh ? RecordFile::WhenDamaged::MoveAsideAndStart : RecordFile::WhenDamaged::WriteNothing;
    kit::Array records;
    bool changed = false;
    bool stored = RecordFile::change(path(), whenDamaged, [&](kit::Array& current) {
        for (auto& change : batch) {
            if (change.edit && change.edit(current))
                changed = true;
        }
        // When records changed, the callbacks get a copy and current goes to the file. Otherwise
        // nothing is written and current is moved out.
        records = changed ? kit::Array(current) : std::move(current);
        return changed;
    });
    // The success flag is true when the file was stored, or when nothing changed and so nothing
    // needed storing.
    WrittenRecords written(std::move(records), stored || !changed);
    for (auto& change : batch) {
        if (change.written)
            change.written(written);
    }
}

void DownloadRecordWriter::waitIdle()
{
    // A batch submitted on the main thread would reach the queue only after the main loop's next pass:
    // it goes now (held changes stay held).
    {
        std::lock_guard lock(m_mutex);
        scheduleLocked();
    }
    m_queue->waitIdle();
}

void DownloadRecordWriter::stop()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopped = true;
        m_pending.clear();
    }
    m_queue->waitIdle();
}

bool DownloadRecordWriter::isStopped() const
{
    std::lock_guard lock(m_mutex);
    return m_stopped;
}

void DownloadRecordWriter::start()
{
    std::lock_guard lock(m_mutex);
    m_stopped = false;
    // Holds taken before stop are forgotten.
    m_holds = 0;
}

void DownloadRecordWriter::hold()
{
    std::lock_guard lock(m_mutex);
    ++m_holds;
}

void DownloadRecordWriter::release()
{
    std::lock_guard lock(m_mutex);
    // Only the release that drops the last hold schedules the batches waiting behind it.
    if (m_holds > 0 && --m_holds == 0)
        scheduleLocked();
}

std::optional<KSBDownloadKey> WrittenRecords::keyOf(std::string_view idText) const
{
    // The map is built on the first lookup. Within each movieId group a record's key is group,
    // position and id: the second record of the first group gets 0, 1. Empty ids are skipped, and
    // a repeated id keeps its first key.
    if (!m_keys) {
        m_keys.emplace();
        auto groups = FileManage::groupIndexesByMovieId(m_records);
        for (std::size_t group = 0; group < groups.size(); ++group) {
            for (std::size_t position = 0; position < groups[group].size(); ++position) {
                std::string id = m_records[groups[group][position]][KSBDownloadRecord::Id].decimalText();
                if (!id.empty())
                    m_keys->try_emplace(id, KSBDownloadKey { kit::Value(group), kit::Value(position), kit::Value(id) });
            }
        }
    }
    if (auto found = m_keys->find(idText); found != m_keys->end())
        return found->second;
    return std::nullopt;
}
