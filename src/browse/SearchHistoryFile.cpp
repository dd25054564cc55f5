#include "src/browse/SearchHistoryFile.h"

#include "kit/base/AppFolders.h"
#include "kit/base/FileStore.h"
#include "kit/base/MainThread.h"
#include "src/browse/TermList.h"
#include "src/store/RecordFile.h"

#include <algorithm>

namespace {

std::filesystem::path historyPath()
{
    return kit::AppFolders::caches() / SearchHistoryFile::kFileName;
}

} // namespace

std::vector<std::string> SearchHistoryFile::writeAndRead(const std::optional<std::string>& term)
{
    KIT_ASSERT_MAIN_THREAD();
    const auto path = historyPath();
    if (!term) {
        RecordFile::Contents contents = RecordFile::read(path);
        if (contents.status == RecordFile::Status::Missing)
            RecordFile::change(path, RecordFile::WhenDamaged::WriteNothing, [](kit::Array&) { return true; });
        return TermList::textsIn(kit::Value(std::move(contents.records)));
    }
    std::vector<std::string> history;
    RecordFile::change(path, RecordFile::WhenDamaged::MoveAsideAndStart, [&](kit::Array& records) {
        history = TermList::textsIn(kit::Value(records));
        if (history.size() >= kMaximumTerms)
            history.erase(history.begin(), history.end() - (kMaximumTerms - 1));
        if (std::find(history.begin(), history.end(), *term) != history.end())
            return false;
        history.push_back(*term);
        records = kit::Array(history.begin(), history.end());
        return true;
    });
    return history;
}

void SearchHistoryFile::remove()
{
    KIT_ASSERT_MAIN_THREAD();
    kit::FileStore::removeRecursively(historyPath());
}
