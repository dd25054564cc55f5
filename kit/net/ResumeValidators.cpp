/*
 * Records what identified a download's full body (total size, strong ETag and Last-Modified) in a
 * JSON file beside the partial file, so that a later answer can be checked against it.
 */
#include "kit/net/ResumeValidators.h"

#include "kit/base/FileStore.h"
#include "kit/base/Json.h"

#include <cerrno>
#include <unistd.h>

namespace kit {

ResumeValidators ResumeValidators::fromResponse(const HttpHeaders& headers, std::int64_t totalBytes)
{
    ResumeValidators validators;
    validators.totalBytes = totalBytes;
    auto etag = headers.value("ETag").value_or("");
    // A weak ETag, one starting with "W/", is left empty, since byte ranges can only be matched
    // against a strong one.
    if (!etag.starts_with("W/"))
        validators.etag = etag;
    validators.lastModified = headers.value("Last-Modified").value_or("");
    return validators;
}

std::filesystem::path ResumeValidators::pathFor(const std::filesystem::path& partialPath)
{
    auto path = partialPath;
    path += ".validators";
    return path;
}

std::optional<ResumeValidators> ResumeValidators::load(const std::filesystem::path& partialPath)
{
    auto file = FileStore::read(pathFor(partialPath));
    if (file.status != FileStore::Status::Ok)
        return std::nullopt;
    auto value = Json::parse(file.bytes);
    // A missing or unreadable file, broken JSON or a non-integer total yields nothing rather than
    // partial validators.
    if (!value || !value->isDictionary() || !(*value)["total"].isInteger())
        return std::nullopt;
    ResumeValidators validators;
    validators.totalBytes = (*value)["total"].integerValue();
    validators.etag = (*value)["etag"].stringValue();
    validators.lastModified = (*value)["lastModified"].stringValue();
    return validators;
}

bool ResumeValidators::save(const std::filesystem::path& partialPath) const
{
    Value value { Dictionary {} };
    value.set("total", totalBytes);
    value.set("etag", etag);
    value.set("lastModified", lastModified);
    return FileStore::writeAtomically(pathFor(partialPath), Json::write(value), FileStore::Durability::Cached);
}

bool ResumeValidators::remove(const std::filesystem::path& partialPath)
{
    // A file that is already missing counts as removed.
    return ::unlink(pathFor(partialPath).c_str()) == 0 || errno == ENOENT;
}

bool ResumeValidators::contradictedBy(const ResumeValidators& answer) const
{
    // A negative total or an empty ETag on either side means unknown and cannot contradict: totals
    // 5000 and 6000 contradict, but 5000 and -1 do not.
    if (totalBytes >= 0 && answer.totalBytes >= 0 && totalBytes != answer.totalBytes)
        return true;
    return !etag.empty() && !answer.etag.empty() && etag != answer.etag;
}

} // namespace kit
