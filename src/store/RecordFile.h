#pragma once

#include "kit/base/FileStore.h"
#include "kit/base/Value.h"

#include <filesystem>
#include <functional>
#include <optional>

// A record file: an XML property list whose root is an array of records (dictionaries), read whole
// and written back whole. Reads tell a missing file from a damaged one. Every change is one
// read-change-write under the path's lock, written atomically, so writers on different threads never
// lose each other's records and a reader never sees half a file. Every writer of a record file goes
// through change(), whichever page or queue it runs on.
class RecordFile {
public:
    enum class Status {
        Ok,
        Missing,
        Damaged, // something is at the path but it cannot be read as a list of records
    };
    struct Contents {
        Status status { Status::Missing };
        kit::Array records; // empty unless Ok
        std::optional<kit::FileStore::Stamp> stamp; // of the file read; nothing when it was missing
    };

    // What a change does with a damaged file.
    enum class WhenDamaged {
        WriteNothing,      // keep it as it is; the change is not made
        MoveAsideAndStart, // move it aside (kept for a look) and start again from no records
    };

    // An empty file reads as no records. Elements that are not dictionaries are kept as they are.
    static Contents read(const std::filesystem::path& path);

    // Under the path's lock: reads the records (none for a missing file), lets `edit` change them and,
    // when it answers true, writes them back atomically. Nulls inside the records are dropped on the way
    // to the file. True when the file now holds the change.
    static bool change(const std::filesystem::path& path, WhenDamaged whenDamaged,
        const std::function<bool(kit::Array& records)>& edit);
};
