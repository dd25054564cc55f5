#pragma once

#include "src/offline/KSBDownloadKey.h"
#include "src/store/RecordStore.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>

// The download records ("locationMovie.plist") as the download side holds them: the file's store,
// and the keys of a snapshot's episodes, worked out once for every look-up in it.
class DownloadRecords {
public:
    static RecordStore& store();

    explicit DownloadRecords(RecordStore::Snapshot records)
        : m_records(std::move(records))
    {
    }
    const RecordList& records() const { return *m_records; }
    // The key of the first record, groups and records in order, with the id text.
    std::optional<KSBDownloadKey> keyOf(std::string_view idText) const;

private:
    RecordStore::Snapshot m_records;
    mutable std::optional<std::map<std::string, KSBDownloadKey, std::less<>>> m_keys;
};
