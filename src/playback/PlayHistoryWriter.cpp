#include "src/playback/PlayHistoryWriter.h"

#include "kit/base/AppFolders.h"
#include "src/playback/PosterFetch.h"
#include "src/store/KSBHistoryRecord.h"
#include "src/store/RecordFile.h"

#include <algorithm>

bool PlayHistoryWriter::write(Entry entry)
{
    if (!entry.posterToFetch.isNull()) {
        auto poster = PosterFetch::fetch(entry.posterToFetch);
        if (!poster)
            return false;
        entry.record.set(KSBHistoryRecord::Picture, kit::Value(std::move(*poster)));
    }
    const std::string idText = entry.record[KSBHistoryRecord::Id].decimalText();
    return RecordFile::change(kit::AppFolders::caches() / KSBHistoryRecord::fileName,
        RecordFile::WhenDamaged::MoveAsideAndStart, [&](kit::Array& records) {
            // A full file loses its oldest record even when the new one replaces another.
            if (records.size() >= kMaximumRecords)
                records.pop_back();
            if (!idText.empty()) {
                auto same = std::find_if(records.begin(), records.end(), [&](const kit::Value& record) {
                    return record[KSBHistoryRecord::Id].decimalText() == idText;
                });
                if (same != records.end())
                    records.erase(same);
            }
            records.insert(records.begin(), entry.record);
            return true;
        });
}
