/*
 * Opens the download-record file's store under the caches folder. For a snapshot of its records,
 * it maps each episode id text to its key, building that map on the first look-up and reusing it
 * for every later one.
 */
#include "src/offline/DownloadRecords.h"

#include "kit/base/AppFolders.h"
#include "src/store/FileManage.h"
#include "src/store/KSBDownloadRecord.h"

RecordStore& DownloadRecords::store()
{
    return RecordStore::at(kit::AppFolders::caches() / std::string(KSBDownloadRecord::fileName));
}

std::optional<KSBDownloadKey> DownloadRecords::keyOf(std::string_view idText) const
{
    if (!m_keys) {
        m_keys.emplace();
        auto groups = FileManage::groupIndexesByMovieId(*m_records);
        for (std::size_t group = 0; group < groups.size(); ++group) {
            for (std::size_t position = 0; position < groups[group].size(); ++position) {
                std::string id = (*m_records)[groups[group][position]][KSBDownloadRecord::Id].decimalText();
                // Records without id text get no key. With a repeated id, try_emplace keeps the
                // first one met, going through groups and then positions in order.
                if (!id.empty())
                    m_keys->try_emplace(id, KSBDownloadKey { kit::Value(group), kit::Value(position), kit::Value(id) });
            }
        }
    }
    if (auto found = m_keys->find(idText); found != m_keys->end())
        return found->second;
    return std::nullopt;
}
