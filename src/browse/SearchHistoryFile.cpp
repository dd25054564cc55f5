/*
 * Keeps the search history in a record store in the caches folder and answers it as a list of
 * texts. A submit reads the stored terms and works out the new list with withTerm. Only when the
 * term is new does it write, through an edit that applies withTerm again to the records as they
 * stand when the change runs; a damaged file is moved aside. remove clears the records and has the
 * store delete the emptied file.
 */
#include "src/browse/SearchHistoryFile.h"

#include "kit/base/AppFolders.h"
#include "kit/base/MainThread.h"
#include "src/browse/TermList.h"
#include "src/store/RecordStore.h"

#include <algorithm>

namespace {

RecordStore& store()
{
    return RecordStore::at(kit::AppFolders::caches() / SearchHistoryFile::kFileName);
}

std::vector<std::string> textsIn(const RecordList& records)
{
    return TermList::textsIn(kit::Value(records.toArray()));
}

std::vector<std::string> textsIn(const RecordStore::Snapshot& records)
{
    return textsIn(*records);
}

// Makes room (the oldest give way once 10 are held) and adds the term; false when it was there.
bool withTerm(std::vector<std::string>& terms, const std::string& term)
{
    // Once 10 or more are held, this keeps only the newest 9, so the added term makes 10 again:
    // with 12 held, the first 3 go.
    if (terms.size() >= SearchHistoryFile::kMaximumTerms)
        terms.erase(terms.begin(), terms.end() - (SearchHistoryFile::kMaximumTerms - 1));
    if (std::find(terms.begin(), terms.end(), term) != terms.end())
        return false;
    terms.push_back(term);
    return true;
}

} // namespace

std::vector<std::string> SearchHistoryFile::writeAndRead(const std::optional<std::string>& term)
{
    KIT_ASSERT_MAIN_THREAD();
    RecordStore& history = store();
    if (!term) {
        // Reading alone creates an empty file when none exists. The edit changes nothing but
        // reports a change, so the file is written.
        if (history.status() == RecordFile::Status::Missing)
            history.change({ .edit = [](RecordList&) { return true; } });
        return textsIn(history.records());
    }
    std::vector<std::string> terms = textsIn(history.records());
    // A term already held skips the write, so neither the file nor its order changes.
    if (!withTerm(terms, *term))
        return terms;
    history.change({ .edit =
                         [term = *term](RecordList& records) {
                             std::vector<std::string> terms = textsIn(records);
                             if (!withTerm(terms, term))
                                 return false;
                             records = RecordList(kit::Array(terms.begin(), terms.end()));
                             return true;
                         },
        .whenDamaged = RecordFile::WhenDamaged::MoveAsideAndStart });
    return terms;
}

void SearchHistoryFile::remove()
{
    KIT_ASSERT_MAIN_THREAD();
    store().change({ .edit =
                         [](RecordList& records) {
                             records.clear();
                             return true;
                         },
        .whenDamaged = RecordFile::WhenDamaged::MoveAsideAndStart,
        .removeFileWhenEmpty = true });
}
