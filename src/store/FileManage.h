#pragma once

#include "kit/base/Value.h"
#include "src/store/RecordList.h"

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

// Operations over the app's record files and over file and disk sizes. Each operation takes the
// file's full path (the caches folder joined with the file name) and goes through the file's
// RecordStore: reads answer its records in memory, changes are applied there at once and written
// off the caller's thread, so none of them touches the disk on the caller's thread.
//
// Ids are matched by their decimal text in every operation, episode ids ("Id") and video ids
// ("movieId") alike: the number 12 and the text "12" are one episode; a record without an id matches
// nothing. Searches run in file order and stop at the first match.
class FileManage {
public:
    using RecordGroups = std::vector<kit::Array>;
    using KeyValues = std::vector<std::pair<std::string_view, kit::Value>>;

    FileManage() = delete;

    // [episode number, position]: the "whichNum" and "CurrentTime" of the first record of the video;
    // ["1", 0.0] (the first episode, from its start) when there is none. A missing field keeps its default.
    static kit::Array findTheLast(std::string_view movieId, const std::filesystem::path& path);

    // Replaces the record with the same "Id" in place, else appends it; creates the file when missing.
    // A damaged file is moved aside and replaced by the one record. False when nothing is to be
    // written (the record is not a dictionary).
    static bool writeMovieInfoDic(const kit::Value& record, const std::filesystem::path& path);

    // The same two changes on records in hand: true when the list changed (for setKeys, a match that
    // did not already hold every value).
    static void putRecord(RecordList& records, const kit::Value& record);
    static bool setKeys(RecordList& records, std::string_view idText, const KeyValues& entries);

    // Sets key = value in the first record whose "Id" matches. No match, a value it already holds, a
    // missing or a damaged file: nothing is written and the file stays as it was. A null value
    // removes the key.
    static bool updateTheDictonary(std::string_view idText, const std::filesystem::path& path, std::string_view key,
        const kit::Value& value);

    // Sets "HaveLoad" and "TotalFileSize" of the first matching record, as updateTheDictonary does.
    static bool addFileContentRangeToFile(const std::filesystem::path& path, std::string_view idText,
        std::string_view haveLoadSize, std::string_view totalFileSize);

    // A copy of the records without the first whose "Id" matches the given record's.
    static kit::Array deleteTheDictonary(const kit::Value& record, const kit::Array& records);

    static bool checkTheId(std::string_view idText, const std::filesystem::path& path);

    // Removes every record whose "Id" is one of `idTexts`, and the file itself when no record is
    // left (the records as they stand: a record written meanwhile by another page, or another
    // process, stays). No id to remove, or no such record, writes nothing; a damaged file is left
    // alone (false).
    static bool deleteRecordsWithIds(const std::vector<std::string>& idTexts, const std::filesystem::path& path);

    // [group index, index in the group, id text] of the first record, groups and records in order,
    // whose "Id" matches the given record's; nothing when none does.
    static std::optional<kit::Array> checkTheCurrentDic(const kit::Value& record, const RecordGroups& groups);

    // The records in file order; none when the file is missing or damaged.
    static kit::Array readPlistFile(const std::filesystem::path& path);

    // The records grouped by "movieId": groups in the order of their video's first record, records in
    // file order. A record without a "movieId" stands in a group of its own.
    static RecordGroups readLoadPlistFile(const std::filesystem::path& path);
    // The same grouping as positions in the list, for callers that hold the records already.
    static std::vector<std::vector<std::size_t>> groupIndexesByMovieId(const RecordList& records);

    // The sum of the records' "TotalFileSize" read as whole numbers (a fraction is dropped; a missing or
    // non-numeric value adds 0). Saturates instead of overflowing.
    static std::int64_t readFilesSizeByMovieIdInArray(const kit::Array& records);

    // The file's size in bytes; 0 when it is missing or is not a regular file.
    static std::int64_t fileSizeForPath(const std::filesystem::path& path);
    // The finished file's size, or, when that is 0, the partial file's. Never their sum.
    static std::int64_t fileSizeForhomePath(const std::filesystem::path& homePath,
        const std::filesystem::path& tempPath);

    // Removes the file or the folder with its contents; links are removed, never followed. True when
    // nothing is left at the path.
    static bool deleteFile(const std::filesystem::path& path);

    // Of the file system that holds the app's home folder; 0 when it cannot be asked.
    static std::uint64_t totalDiskSpace();
    static std::uint64_t freeDiskSpace();
};
