/*
 * Looks up and changes download and history record files through RecordStore, reading from
 * snapshots and editing through change. Records are dictionaries matched by id and grouped by
 * movie id. Both are compared as decimal text, so the number 6700 and the text "6700" match. Some
 * functions work on in-memory arrays or groups instead of a file. The last few report file sizes
 * and the disk space of the home folder's volume.
 */
#include "src/store/FileManage.h"

#include "kit/base/AppFolders.h"
#include "kit/base/FileStore.h"
#include "kit/base/PathLock.h"
#include "src/store/KSBDownloadRecord.h"
#include "src/store/KSBHistoryRecord.h"
#include "src/store/RecordStore.h"

#include <algorithm>
#include <charconv>
#include <initializer_list>
#include <iterator>
#include <limits>
#include <map>
#include <string>
#include <utility>

namespace {

constexpr std::string_view idKey = KSBDownloadRecord::Id;

std::string idTextOf(const kit::Value& record)
{
    return record[idKey].decimalText();
}

// Whether the record's id reads as this text (as idTextOf gives it), without making a text for it:
// a look-up passes over every record, thousands of them in a launch resume or a storm of failures.
bool hasIdText(const kit::Value& record, std::string_view idText)
{
    const kit::Value& id = record[idKey];
    // A text id is compared as it stands, and an integer is printed into a 24-byte buffer, which
    // fits any int64 with its sign: 6700 becomes "6700". Any other kind falls back to decimalText.
    if (const std::string* text = id.asString())
        return *text == idText;
    if (id.isInteger()) {
        char digits[24];
        const char* end = std::to_chars(std::begin(digits), std::end(digits), id.integerValue()).ptr;
        return std::string_view(digits, static_cast<std::size_t>(end - digits)) == idText;
    }
    return id.decimalText() == idText;
}

template<typename Records>
std::optional<std::size_t> indexOfId(const Records& records, std::string_view idText)
{
    // An empty id text never matches, so records without a readable id cannot be found, replaced
    // or updated by id.
    if (idText.empty())
        return std::nullopt;
    // The search is linear and the first match wins; later records with the same id are never
    // reached.
    for (std::size_t index = 0; index < records.size(); ++index) {
        if (hasIdText(records[index], idText))
            return index;
    }
    return std::nullopt;
}

// A list being changed answers from its index.
std::optional<std::size_t> indexOfId(RecordList& records, std::string_view idText)
{
    if (idText.empty())
        return std::nullopt;
    return records.firstIndexOf(idKey, idText);
}

// The video id of a record as decimal text: the number 6700 and the text "6700" are one video.
std::string movieIdOf(const kit::Value& record)
{
    return record[KSBDownloadRecord::movieId].decimalText();
}

// Sets the keys of the first record with the id; a missing or damaged file, or no match, writes nothing.
bool setKeysInFile(const std::filesystem::path& path, std::string_view idText,
    std::initializer_list<std::pair<std::string_view, kit::Value>> entries)
{
    // The edit captures its own copies of the id and the entries, so it holds no reference to the
    // caller's temporaries.
    return RecordStore::at(path).change(
        { .edit = [id = std::string(idText), values = std::vector(entries.begin(), entries.end())](
                      RecordList& records) { return FileManage::setKeys(records, id, values); } });
}

std::int64_t saturatingAdd(std::int64_t a, std::int64_t b)
{
    std::int64_t sum = 0;
    if (!__builtin_add_overflow(a, b, &sum))
        return sum;
    // The result clamps toward the side of the overflow: max plus 1 gives max, and min plus -1
    // gives min.
    return b > 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
}

} // namespace

kit::Array FileManage::findTheLast(std::string_view movieId, const std::filesystem::path& path)
{
    // The defaults are episode "1" at time 0.0, returned for an empty movie id or when no record
    // matches.
    kit::Array result { kit::Value("1"), kit::Value(0.0) };
    if (movieId.empty())
        return result;
    for (const kit::Value& record : RecordStore::at(path).records()) {
        if (movieIdOf(record) != movieId)
            continue;
        // Only the first record for the movie is used, and a null field keeps its default: a
        // record with whichNum "3" and no CurrentTime gives ["3", 0.0].
        if (const kit::Value& episode = record[KSBHistoryRecord::whichNum]; !episode.isNull())
            result[0] = episode;
        if (const kit::Value& position = record[KSBHistoryRecord::CurrentTime]; !position.isNull())
            result[1] = position;
        break;
    }
    return result;
}

bool FileManage::writeMovieInfoDic(const kit::Value& record, const std::filesystem::path& path)
{
    // A record that is not a dictionary is refused before the file is opened.
    if (!record.isDictionary())
        return false;
    return RecordStore::at(path).change({ .edit =
                                              [record](RecordList& records) {
                                                  putRecord(records, record);
                                                  return true;
                                              },
        .whenDamaged = RecordFile::WhenDamaged::MoveAsideAndStart });
}

void FileManage::putRecord(RecordList& records, const kit::Value& record)
{
    // A record whose id is already present replaces the old one in its place; one with a new or
    // empty id text is appended.
    if (auto index = indexOfId(records, idTextOf(record)))
        records.replace(*index, record);
    else
        records.push_back(record);
}

bool FileManage::setKeys(RecordList& records, std::string_view idText, const KeyValues& entries)
{
    auto index = indexOfId(records, idText);
    if (!index)
        return false;
    // A record that already holds these values is left alone: an outcome told again (one more
    // failure of a transfer already marked failed) copies and writes nothing.
    const kit::Value& stored = records[*index];
    // For an empty entry list all_of is true, so nothing is edited and the answer is false.
    if (std::all_of(entries.begin(), entries.end(),
            [&stored](const auto& entry) { return stored[entry.first] == entry.second; }))
        return false;
    kit::Value& record = records.edit(*index);
    for (const auto& [key, value] : entries) {
        // A null value removes the key, so a caller clears a field by passing null.
        if (value.isNull())
            record.remove(key);
        else
            record.set(key, value);
    }
    return true;
}

bool FileManage::updateTheDictonary(std::string_view idText, const std::filesystem::path& path, std::string_view key,
    const kit::Value& value)
{
    return setKeysInFile(path, idText, { { key, value } });
}

bool FileManage::addFileContentRangeToFile(const std::filesystem::path& path, std::string_view idText,
    std::string_view haveLoadSize, std::string_view totalFileSize)
{
    return setKeysInFile(path, idText,
        { { KSBDownloadRecord::HaveLoad, kit::Value(haveLoadSize) },
            { KSBDownloadRecord::TotalFileSize, kit::Value(totalFileSize) } });
}

kit::Array FileManage::deleteTheDictonary(const kit::Value& record, const kit::Array& records)
{
    // The input is left unchanged, and at most the first record with the id is removed from the
    // copy.
    kit::Array remaining = records;
    if (auto index = indexOfId(remaining, idTextOf(record)))
        remaining.erase(remaining.begin() + static_cast<std::ptrdiff_t>(*index));
    return remaining;
}

bool FileManage::checkTheId(std::string_view idText, const std::filesystem::path& path)
{
    const RecordStore::Snapshot records = RecordStore::at(path).records();
    return indexOfId(*records, idText).has_value();
}

bool FileManage::deleteRecordsWithIds(const std::vector<std::string>& idTexts, const std::filesystem::path& path)
{
    RecordStore& store = RecordStore::at(path);
    // A damaged file answers false and is not edited; otherwise the answer is true whether or not
    // any record matched.
    if (store.status() == RecordFile::Status::Damaged)
        return false;
    store.change({ .edit =
                       [idTexts](RecordList& records) {
                           // The edit reports a change only when extract removed something, and
                           // the file is removed once no records are left.
                           return !records
                                       .extract([&](const kit::Value& record) {
                                           const std::string idText = idTextOf(record);
                                           // Records with an empty id text are kept, even if an
                                           // empty text is among the ids asked for.
                                           return !idText.empty()
                                               && std::find(idTexts.begin(), idTexts.end(), idText) != idTexts.end();
                                       })
                                       .empty();
                       },
        .removeFileWhenEmpty = true });
    return true;
}

std::optional<kit::Array> FileManage::checkTheCurrentDic(const kit::Value& record, const RecordGroups& groups)
{
    std::string idText = idTextOf(record);
    // Groups are searched in order, and the answer is [group index, index within the group, id
    // text] for the first match.
    for (std::size_t group = 0; group < groups.size(); ++group) {
        if (auto index = indexOfId(groups[group], idText))
            return kit::Array { kit::Value(group), kit::Value(*index), kit::Value(idText) };
    }
    return std::nullopt;
}

kit::Array FileManage::readPlistFile(const std::filesystem::path& path)
{
    return RecordStore::at(path).records()->toArray();
}

FileManage::RecordGroups FileManage::readLoadPlistFile(const std::filesystem::path& path)
{
    const auto records = RecordStore::at(path).records();
    RecordGroups groups;
    // Groups come out in the order each movie id first appears in the file.
    for (const auto& indexes : groupIndexesByMovieId(*records)) {
        kit::Array& group = groups.emplace_back();
        for (std::size_t index : indexes)
            group.push_back((*records)[index]);
    }
    return groups;
}

std::vector<std::vector<std::size_t>> FileManage::groupIndexesByMovieId(const RecordList& records)
{
    std::vector<std::vector<std::size_t>> groups;
    std::map<std::string, std::size_t, std::less<>> groupOfMovie;
    for (std::size_t index = 0; index < records.size(); ++index) {
        const std::string movieId = movieIdOf(records[index]);
        if (!movieId.empty()) {
            // try_emplace registers a new movie id with the index of the group about to be pushed;
            // records with an empty movie id each get a group of their own: movie ids [A, B, A,
            // "", ""] give [0, 2], [1], [3], [4].
            auto [found, isNew] = groupOfMovie.try_emplace(movieId, groups.size());
            if (!isNew) {
                groups[found->second].push_back(index);
                continue;
            }
        }
        groups.push_back({ index });
    }
    return groups;
}

std::int64_t FileManage::readFilesSizeByMovieIdInArray(const kit::Array& records)
{
    std::int64_t total = 0;
    // Sizes are read as integers and summed with saturation, so a damaged huge value caps the
    // total instead of wrapping.
    for (const kit::Value& record : records)
        total = saturatingAdd(total, record[KSBDownloadRecord::TotalFileSize].integerValue());
    return total;
}

std::int64_t FileManage::fileSizeForPath(const std::filesystem::path& path)
{
    auto size = kit::FileStore::fileSize(path);
    if (!size)
        return 0;
    // A missing file counts as 0, and a size above the int64 maximum is clamped to it.
    return static_cast<std::int64_t>(std::min<std::uint64_t>(*size, std::numeric_limits<std::int64_t>::max()));
}

std::int64_t FileManage::fileSizeForhomePath(const std::filesystem::path& homePath,
    const std::filesystem::path& tempPath)
{
    std::int64_t finished = fileSizeForPath(homePath);
    // A finished file of size 0 counts as not there, so the temporary file's size is answered
    // instead.
    return finished != 0 ? finished : fileSizeForPath(tempPath);
}

bool FileManage::deleteFile(const std::filesystem::path& path)
{
    return kit::FileStore::removeRecursively(path);
}

std::uint64_t FileManage::totalDiskSpace()
{
    // Both disk figures are queried afresh on each call, for the volume that holds the home
    // folder.
    return kit::FileStore::diskSpace(kit::AppFolders::home()).total;
}

std::uint64_t FileManage::freeDiskSpace()
{
    return kit::FileStore::diskSpace(kit::AppFolders::home()).free;
}
