#pragma once

#include "kit/base/FileStore.h"
#include "kit/base/Value.h"

#include <filesystem>
#include <optional>

// A record file: an XML property list whose root is an array of records (dictionaries), read whole
// and written back whole. Reads tell a missing file from a damaged one. The app reads and changes a
// record file only through its RecordStore, which writes it.
class RecordFile {
public:
    enum class Status {
        Ok,
        Missing,
        Damaged, // something is at the path but it cannot be read as a list of records
    };
    struct Contents {
        Status status { Status::Missing };
        kit::Array records;                         // empty unless Ok
        std::optional<kit::FileStore::Stamp> stamp; // of the file read; nothing when it was missing
    };

    // What a change does with a damaged file (see RecordStore).
    enum class WhenDamaged {
        WriteNothing,      // keep it as it is; the change is not made
        MoveAsideAndStart, // move it aside (kept for a look) and start again from no records
    };

    // An empty file reads as no records. Elements that are not dictionaries are kept as they are. A
    // <data> value that does not decode reads as missing: its record keeps every other value.
    static Contents read(const std::filesystem::path& path);
};
