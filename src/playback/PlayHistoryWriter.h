#pragma once

#include "kit/base/Value.h"

// Writes a watched episode's record into "historyMovie.plist": newest first, at most 10 records,
// one per episode "Id". Runs on a background queue: the page takes everything it needs on the
// main thread when it queues the job, so the job reads nothing of the page.
class PlayHistoryWriter {
public:
    struct Entry {
        // The complete record, or all of it but "Picture" while a poster is still to be fetched.
        kit::Value record;
        // The poster's address (a full one or a web server path); null when there is none to fetch.
        kit::Value posterToFetch;
        // The download list was not read yet when the record was made (the launch still reads it), so
        // its "IsDownLoad" said no without knowing: it is decided again once the list is read.
        bool downloadMarkUnknown { false };
    };

    static constexpr std::size_t kMaximumRecords = 10;

    PlayHistoryWriter() = delete;

    // Fetches the poster when one is named (no record without it), then, under the file's lock,
    // drops the last record of a full file, then the record of the same episode, and puts the new
    // one first. A file that cannot be read counts as empty (it is moved aside). False when
    // nothing was written. The record's change never waits for the download list's answer: a
    // download mark not known when the record was made follows once the list is read.
    static bool write(Entry entry);
};
