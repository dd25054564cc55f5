/*
 * Finds the message list in the caches folder and reads and edits it through the record store for
 * that path. Reads keep only dictionary records. Marking a message read goes through the store's
 * change call, which edits the record inside the list as stored.
 */
#include "src/personal/MessageFile.h"

#include "kit/base/AppFolders.h"
#include "src/store/KSBMessageRecord.h"
#include "src/store/RecordStore.h"

#include <algorithm>

std::filesystem::path MessageFile::path()
{
    return kit::AppFolders::caches() / std::string(KSBMessageRecord::fileName);
}

RecordStore& MessageFile::store()
{
    return RecordStore::at(path());
}

kit::Array MessageFile::read()
{
    kit::Array messages;
    for (const kit::Value& record : store().records()) {
        if (record.isDictionary())
            messages.push_back(record);
    }
    return messages;
}

bool MessageFile::isUnread(const kit::Value& message)
{
    return message[KSBMessageRecord::isExamine].integerValue() == 0;
}

bool MessageFile::markRead(const kit::Value& message)
{
    return store().change({ .edit = [message](RecordList& records) {
        // The whole value is compared, so the first equal record decides: if it is already read,
        // false is returned and nothing is edited.
        auto found = std::find(records.begin(), records.end(), message);
        if (found == records.end() || !isUnread(*found))
            return false;
        records.edit(static_cast<std::size_t>(std::distance(records.begin(), found)))
            .set(KSBMessageRecord::isExamine, KSBMessageRecord::read);
        return true;
    } });
}
