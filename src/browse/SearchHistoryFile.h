#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The search history, "historySearch.plist" in the caches folder: the submitted terms, oldest
// first, no two equal, at most 10 after any write. A file that cannot be read as a list counts as
// empty and is moved aside by the next submit, which starts a new one. Main thread only.
class SearchHistoryFile {
public:
    SearchHistoryFile() = delete;

    // Without a term: the history (a missing file is created empty). With a term: the history
    // with the term added, as stored, except that a term already there changes nothing, not even
    // the order; once 10 are held, the oldest gives way first.
    static std::vector<std::string> writeAndRead(const std::optional<std::string>& term);
    // Removes the file; a failed removal is ignored.
    static void remove();

    static constexpr std::string_view kFileName = "historySearch.plist";
    static constexpr std::size_t kMaximumTerms = 10;
};
