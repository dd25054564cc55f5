#pragma once

#include "kit/net/HttpHeaders.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace kit {

// What the first answer of a transfer said about the whole file, kept beside the partial file
// ("<partial>.validators") so that a resumed transfer, in this run or a later one, only ever appends
// bytes of the same file: the total length and the entity tag or modification date that If-Range
// sends back. A server whose file changed answers a resumed request whole, and its bytes start the
// partial file afresh.
struct ResumeValidators {
    std::int64_t totalBytes { -1 }; // -1 when the answer did not tell
    std::string etag;               // strong entity tags only (weak ones cannot guard a range)
    std::string lastModified;

    static ResumeValidators fromResponse(const HttpHeaders& headers, std::int64_t totalBytes);
    // Nothing when there is no file or it cannot be read as validators.
    static std::optional<ResumeValidators> load(const std::filesystem::path& partialPath);
    // Replaces the file at once, without waiting for the disk: it is saved before the first byte of
    // the partial file, and a partial file whose validators a crash lost is fetched again from zero.
    // False on failure, errno telling why.
    bool save(const std::filesystem::path& partialPath) const;
    // True when no validators are left (also when there were none).
    static bool remove(const std::filesystem::path& partialPath);

    // The If-Range value: the entity tag, else the date; empty when neither is known.
    std::string ifRange() const { return etag.empty() ? lastModified : etag; }
    // Whether an answer's validators contradict these (a different total or entity tag).
    bool contradictedBy(const ResumeValidators& answer) const;

    static std::filesystem::path pathFor(const std::filesystem::path& partialPath);
};

} // namespace kit
