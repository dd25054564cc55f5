#include "src/personal/MessageFile.h"

#include "kit/base/AppFolders.h"
#include "src/store/KSBMessageRecord.h"
#include "src/store/RecordFile.h"

#include <algorithm>

std::filesystem::path MessageFile::path()
{
    return kit::AppFolders::caches() / std::string(KSBMessageRecord::fileName);
}

kit::Array MessageFile::read()
{
    kit::Array messages;
    for (kit::Value& record : RecordFile::read(path()).records) {
        if (record.isDictionary())
            messages.push_back(std::move(record));
    }
    return messages;
}

bool MessageFile::isUnread(const kit::Value& message)
{
    return message[KSBMessageRecord::isExamine].integerValue() == 0;
}

bool MessageFile::markRead(const kit::Value& message)
{
    return RecordFile::change(path(), RecordFile::WhenDamaged::WriteNothing, [&message](kit::Array& records) {
        auto found = std::find(records.begin(), records.end(), message);
        if (found == records.end() || !isUnread(*found))
            return false;
        found->set(KSBMessageRecord::isExamine, KSBMessageRecord::read);
        return true;
    });
}
