#include "src/playback/PlayHistoryWriter.h"

#include "kit/base/AppFolders.h"
#include "src/playback/PlayDownloadPicker.h"
#include "src/playback/PosterFetch.h"
#include "src/store/FileManage.h"
#include "src/store/KSBHistoryRecord.h"
#include "src/store/RecordStore.h"

bool PlayHistoryWriter::write(Entry entry)
{
    if (!entry.posterToFetch.isNull()) {
        auto poster = PosterFetch::fetch(entry.posterToFetch);
        if (!poster)
            return false;
        entry.record.set(KSBHistoryRecord::Picture, kit::Value(std::move(*poster)));
    }
    const std::string idText = entry.record[KSBHistoryRecord::Id].decimalText();
    RecordStore& store = RecordStore::at(kit::AppFolders::caches() / KSBHistoryRecord::fileName);
    const bool written = store.changeAndWait(
        { .edit =
                [idText, record = std::move(entry.record)](RecordList& records) {
                    // A full file loses its oldest record even when the new one replaces another.
                    if (records.size() >= kMaximumRecords)
                        records.pop_back();
                    for (std::size_t index = 0; !idText.empty() && index < records.size(); ++index) {
                        if (records[index][KSBHistoryRecord::Id].decimalText() == idText) {
                            records.erase(index);
                            break;
                        }
                    }
                    records.insert(0, record);
                    return true;
                },
            .whenDamaged = RecordFile::WhenDamaged::MoveAsideAndStart });
    // Once the list is read, on a thread of its own: nothing waits for the read meanwhile, not even
    // the end of the app, which abandons the read and this with it.
    if (written && entry.downloadMarkUnknown) {
        PlayDownloadPicker::downloadList().whenRead([&store, idText] {
            if (!PlayDownloadPicker::ifIsInLoadList(kit::Value(idText)))
                return;
            const FileManage::KeyValues marked { { KSBHistoryRecord::IsDownLoad, kit::Value(true) } };
            store.change({ .edit = [idText, marked](
                                       RecordList& records) { return FileManage::setKeys(records, idText, marked); } });
        });
    }
    return written;
}
