#include "src/app/MessageIntake.h"

#include "src/personal/MessageFile.h"
#include "src/store/AppDefaults.h"
#include "src/store/KSBMessageRecord.h"
#include "src/store/RecordStore.h"

#include <algorithm>
#include <set>
#include <string>

namespace {

std::int64_t sequenceOf(const kit::Value& record)
{
    return record[KSBMessageRecord::spoolSequence].integerValue();
}

// The unread spool messages beyond `countedThrough`, in file order. A message already read is never
// counted again: the mark lives with the count in the settings, and a lost settings file takes both
// back to 0 while the messages keep their read marks.
std::vector<kit::PushService::StoredMessage> uncounted(const RecordList& records, std::int64_t countedThrough)
{
    std::vector<kit::PushService::StoredMessage> found;
    for (const auto& record : records) {
        if (sequenceOf(record) > countedThrough && MessageFile::isUnread(record))
            found.push_back({ record, record[KSBMessageRecord::spoolIdentity].stringValue() });
    }
    return found;
}

// Appends the messages not kept yet; true when there was one.
bool appendNew(RecordList& records, const std::vector<kit::PushService::SpooledMessage>& messages,
    std::int64_t countedThrough)
{
    std::set<std::string> kept;
    std::int64_t last = countedThrough;
    for (const auto& record : records) {
        kept.insert(record[KSBMessageRecord::spoolIdentity].stringValue());
        last = std::max(last, sequenceOf(record));
    }
    bool appended = false;
    for (const auto& message : messages) {
        if (!kept.insert(message.identity).second)
            continue;
        kit::Value record = MessageIntake::record(message.payload);
        record.set(KSBMessageRecord::spoolIdentity, message.identity);
        record.set(KSBMessageRecord::spoolSequence, ++last);
        records.push_back(std::move(record));
        appended = true;
    }
    return appended;
}

bool holdsAll(const RecordList& records, const std::vector<kit::PushService::SpooledMessage>& messages)
{
    std::set<std::string> kept;
    for (const auto& record : records)
        kept.insert(record[KSBMessageRecord::spoolIdentity].stringValue());
    return std::all_of(messages.begin(), messages.end(),
        [&](const auto& message) { return kept.contains(message.identity); });
}

} // namespace

kit::Value MessageIntake::record(const kit::Value& userInfo)
{
    kit::Value record = userInfo["content"]["data"];
    if (!record.isDictionary())
        record = kit::Dictionary {};
    record.set(KSBMessageRecord::isExamine, KSBMessageRecord::unread);
    return record;
}

kit::Value MessageIntake::keepDelivered(const kit::Value& userInfo)
{
    kit::Value kept = record(userInfo);
    MessageFile::store().change({ .edit =
                                      [kept](RecordList& records) {
                                          records.push_back(kept);
                                          return true;
                                      },
        .whenDamaged = RecordFile::WhenDamaged::MoveAsideAndStart });
    return kept;
}

// With nothing to add (the first look of a run), the file is only read: a damaged one stays as it is.
// The spool lets go of its files once told, so every answer for messages waits until the file holds
// them: the records in memory may hold messages whose write failed, which are written (or found
// still unwritten) before the answer.
std::optional<std::vector<kit::PushService::StoredMessage>> MessageIntake::keepSpooled(
    const std::vector<kit::PushService::SpooledMessage>& messages)
{
    const std::int64_t countedThrough = AppDefaults::newsPageCountedThrough();
    RecordStore& store = MessageFile::store();
    const RecordStore::Snapshot before = store.records();
    if (messages.empty())
        return uncounted(*before, countedThrough);
    const bool written = holdsAll(*before, messages)
        ? store.writeAndWait()
        : store.changeAndWait(
            { .edit = [messages, countedThrough](
                          RecordList& records) { return appendNew(records, messages, countedThrough); },
                .whenDamaged = RecordFile::WhenDamaged::MoveAsideAndStart });
    if (!written)
        return std::nullopt;
    const RecordStore::Snapshot kept = store.records();
    return uncounted(*kept, countedThrough);
}

std::optional<std::int64_t> MessageIntake::lastSequence(const kit::Array& records)
{
    std::optional<std::int64_t> last;
    for (const auto& record : records) {
        if (std::int64_t sequence = sequenceOf(record); sequence > 0)
            last = std::max(last.value_or(0), sequence);
    }
    return last;
}
