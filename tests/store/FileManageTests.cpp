/*
 * Checks FileManage's record lists (the download and history property lists in caches), which are
 * reached through a RecordStore for each path. A write replaces the record whose Id has the same
 * decimal text, or else appends it. Updates change one record or leave the file byte for byte, and
 * never create a file. A damaged file is moved aside only when a write replaces it, while a
 * damaged poster costs only its own record's picture. Further cases cover grouping by video id,
 * finding the last episode watched, size sums, download file paths, deletion by ids, and threads
 * writing and deleting at once.
 */
#include "src/store/FileManage.h"

#include "StoreTestHome.h"
#include "kit/base/Base64.h"
#include "src/store/KSBDownloadRecord.h"
#include "src/store/KSBHistoryRecord.h"

#include <limits>
#include <thread>
#include <vector>

namespace {

class FileManageTests : public StoreTestHome {
protected:
    std::filesystem::path downloads() const { return cachesFile(KSBDownloadRecord::fileName); }
    std::filesystem::path history() const { return cachesFile(KSBHistoryRecord::fileName); }

    // decimalText makes number 12 and text "12" compare alike; a record without an Id gives "".
    std::vector<std::string> idTexts(const kit::Array& records) const
    {
        std::vector<std::string> texts;
        for (const kit::Value& each : records)
            texts.push_back(each["Id"].decimalText());
        return texts;
    }

    std::vector<std::filesystem::path> putAside(const std::filesystem::path& path) const
    {
        // Waits until the store for this path is idle, so a pending write or move has finished
        // before the folder is listed.
        RecordStore::at(path).waitIdle();
        std::vector<std::filesystem::path> found;
        for (auto& entry : std::filesystem::directory_iterator(path.parent_path())) {
            // Only files named after this one plus ".unreadable-" count as moved aside.
            if (entry.path().filename().string().starts_with(path.filename().string() + ".unreadable-"))
                found.push_back(entry.path());
        }
        return found;
    }
};

TEST_F(FileManageTests, WriteReplacesTheRecordWithTheSameIdTextElseAppends)
{
    struct Case {
        kit::Value id;
        std::vector<std::string> ids; // after the write
        std::size_t replacedAt;       // where the new record sits
    };
    // The file holds number 12 and text "7"; the id's decimal text decides whether a record is
    // replaced or appended.
    const Case cases[] = {
        { "12", { "12", "7" }, 0 },        // a text finds a number
        { 7, { "12", "7" }, 1 },           // a number finds a text
        { 13, { "12", "7", "13" }, 2 },    // a new id goes last
        { nullptr, { "12", "7", "" }, 2 }, // no id matches nothing
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.id.description());
        // Rewritten each round so every case starts from the same two records.
        writeRecords(downloads(), { record(12, "A", { { "Name", "old" } }), record("7", "A") });
        ASSERT_TRUE(FileManage::writeMovieInfoDic(record(each.id, "B", { { "Name", "new" } }), downloads()));
        kit::Array records = FileManage::readPlistFile(downloads());
        EXPECT_EQ(idTexts(records), each.ids);
        EXPECT_EQ(records[each.replacedAt]["Name"], kit::Value("new"));
        // The whole record is replaced in place: both the name and movieId come from the new one.
        EXPECT_EQ(records[each.replacedAt]["movieId"], kit::Value("B"));
    }
}

TEST_F(FileManageTests, WriteCreatesAMissingFileWithTheOneRecord)
{
    kit::Value only = record(5, "A",
        { { "IsDownLoad", true }, { "Picture", kit::Data { 1, 2, 3 } }, { "TotalNum", 24 } });
    ASSERT_TRUE(FileManage::writeMovieInfoDic(only, downloads()));
    // A boolean, data and an integer come back as the same kinds.
    EXPECT_EQ(FileManage::readPlistFile(downloads()), kit::Array { only }); // kinds come back as written
    // A value that is not a dictionary is refused.
    EXPECT_FALSE(FileManage::writeMovieInfoDic(kit::Value("not a record"), downloads()));
}

TEST_F(FileManageTests, ANullInARecordIsLeftOutOfTheFile)
{
    ASSERT_TRUE(FileManage::writeMovieInfoDic(record(5, "A", { { "Tag", nullptr } }), downloads()));
    EXPECT_FALSE(FileManage::readPlistFile(downloads())[0].contains("Tag"));
}

TEST_F(FileManageTests, ADamagedFileIsMovedAsideBeforeAWriteReplacesIt)
{
    const std::string whole = kit::PropertyList::writeXml(kit::Value(kit::Array { record(1, "A"), record(2, "A") }));
    // Not a property list, a root that is not an array, a file cut in half, and badly nested tags.
    const std::string damaged[] = {
        "not a property list", kit::PropertyList::writeXml(kit::Value(kit::Dictionary { { "Id", 1 } })), // not an array
        whole.substr(0, whole.size() / 2),                                                               // cut short
        "<plist><array><dict><key>Id</key><integer>1</integer></array></dict></plist>",                  // bad nesting
    };
    for (const std::string& bytes : damaged) {
        writeBytes(downloads(), bytes);
        // Both readers give nothing for a damaged file, and nothing is moved by reading.
        EXPECT_TRUE(FileManage::readPlistFile(downloads()).empty());
        EXPECT_TRUE(FileManage::readLoadPlistFile(downloads()).empty());

        // The write succeeds and leaves only the new record, so the damaged records are not kept
        // in the file.
        ASSERT_TRUE(FileManage::writeMovieInfoDic(record(9, "A"), downloads()));
        EXPECT_EQ(idTexts(FileManage::readPlistFile(downloads())), std::vector<std::string> { "9" });
        auto aside = putAside(downloads());
        ASSERT_EQ(aside.size(), 1u);
        // The damaged bytes are kept aside unchanged, in exactly one file.
        EXPECT_EQ(bytesOf(aside[0]), bytes);
        // Removed so the next round finds only its own copy.
        std::filesystem::remove(aside[0]);
    }

    // An empty file is replaced without being moved aside.
    writeBytes(downloads(), ""); // an empty file holds no records: nothing to keep
    ASSERT_TRUE(FileManage::writeMovieInfoDic(record(9, "A"), downloads()));
    EXPECT_EQ(FileManage::readPlistFile(downloads()).size(), 1u);
    EXPECT_TRUE(putAside(downloads()).empty());
}

// A poster whose Base64 is damaged costs its record the picture, not the file its records: the
// others read whole, nothing is moved aside, and the next write keeps them all.
TEST_F(FileManageTests, ADamagedPosterLosesOnlyItself)
{
    const std::string poster = kit::Base64::encode("poster of 3");
    const std::string damagedPosters[] = {
        poster + "A",                                        // not a whole number of quads
        poster.substr(0, 4) + "=" + poster.substr(5),        // "=" inside
        poster.substr(0, 4) + "\xC3\xA9" + poster.substr(4), // not ASCII
        poster.substr(0, 4) + "&#0;" + poster.substr(4),     // a NUL character
    };
    kit::Array records;
    // 500 records give a large file; each picture differs by its last byte.
    for (int id = 1; id <= 500; ++id)
        records.push_back(record(id, "A",
            { { "Name", "片" + std::to_string(id) }, { "Picture", kit::Data { 1, 2, std::uint8_t(id) } } }));
    // Record three's picture is the bytes of the text Base64-encoded in poster, so that text
    // appears in the XML for the cases to damage.
    records[2].set("Picture", kit::Data { 'p', 'o', 's', 't', 'e', 'r', ' ', 'o', 'f', ' ', '3' });
    const std::string good = kit::PropertyList::writeXml(kit::Value(records));
    ASSERT_NE(good.find(poster), std::string::npos);
    for (const std::string& damagedPoster : damagedPosters) {
        SCOPED_TRACE(damagedPoster);
        std::string bytes = good;
        // Only the first occurrence, record three's poster, is damaged.
        bytes.replace(bytes.find(poster), poster.size(), damagedPoster);
        writeBytes(downloads(), bytes);

        kit::Array read = FileManage::readPlistFile(downloads());
        ASSERT_EQ(read.size(), records.size());
        EXPECT_FALSE(read[2].contains("Picture"));
        EXPECT_EQ(read[2]["Name"], kit::Value("片3"));
        // Record three keeps its name and only loses Picture, and its neighbour reads whole.
        EXPECT_EQ(read[3], records[3]);

        ASSERT_TRUE(FileManage::writeMovieInfoDic(record(501, "B"), downloads()));
        EXPECT_EQ(FileManage::readPlistFile(downloads()).size(), records.size() + 1);
        // The write keeps all 500 plus the new one and moves nothing aside.
        EXPECT_TRUE(putAside(downloads()).empty());
        // Rewriting drops the damaged value, so the whole file parses again.
        EXPECT_TRUE(kit::PropertyList::read(bytesOf(downloads()))) << "the damaged value is not written back";
    }
}

TEST_F(FileManageTests, UpdatesChangeOneRecordOrLeaveTheFileByteForByte)
{
    // Two records have Id 2, as a number and as text, so the first match can be told apart.
    writeRecords(downloads(), { record(1, "A"), record(2, "A", { { "IsDownLoad", true } }), record("2", "B") });
    const std::string before = bytesOf(downloads());

    // An unknown id, an empty id and "02" match nothing ("02" is not the decimal text of 2), so
    // each reports false and the file keeps every byte.
    EXPECT_FALSE(FileManage::updateTheDictonary("3", downloads(), "IsDownLoad", false));
    EXPECT_FALSE(FileManage::updateTheDictonary("", downloads(), "IsDownLoad", false));
    EXPECT_FALSE(FileManage::addFileContentRangeToFile(downloads(), "02", "10", "20"));
    EXPECT_EQ(bytesOf(downloads()), before);

    ASSERT_TRUE(FileManage::updateTheDictonary("2", downloads(), "IsDownLoad", false));
    // HaveLoad and TotalFileSize are stored as the texts given, fraction included.
    ASSERT_TRUE(FileManage::addFileContentRangeToFile(downloads(), "2", "1024", "4096.5"));
    kit::Array records = FileManage::readPlistFile(downloads());
    EXPECT_EQ(idTexts(records), (std::vector<std::string> { "1", "2", "2" }));
    EXPECT_EQ(records[1]["IsDownLoad"], kit::Value(false));
    EXPECT_EQ(records[1]["HaveLoad"], kit::Value("1024"));
    EXPECT_EQ(records[1]["TotalFileSize"], kit::Value("4096.5"));
    EXPECT_EQ(records[2], record("2", "B")); // only the first match changes

    // The values it already holds: nothing to write (a failure told again for a failed download).
    const std::string after = bytesOf(downloads());
    // The store's write count shows no write was made, not just that the same bytes were written
    // again.
    const auto writes = RecordStore::at(downloads()).writeCount();
    EXPECT_FALSE(FileManage::updateTheDictonary("2", downloads(), "IsDownLoad", false));
    EXPECT_FALSE(FileManage::addFileContentRangeToFile(downloads(), "2", "1024", "4096.5"));
    EXPECT_EQ(bytesOf(downloads()), after);
    EXPECT_EQ(RecordStore::at(downloads()).writeCount(), writes);
}

TEST_F(FileManageTests, UpdatesNeverCreateOrReplaceAFile)
{
    // With no file, an update reports false and does not create one.
    EXPECT_FALSE(FileManage::addFileContentRangeToFile(downloads(), "1", "10", "20"));
    EXPECT_FALSE(std::filesystem::exists(downloads()));

    writeBytes(downloads(), "damaged");
    EXPECT_FALSE(FileManage::updateTheDictonary("1", downloads(), "IsDownLoad", false));
    EXPECT_EQ(bytesOf(downloads()), "damaged");
    // A damaged file stays in place and is not moved aside by an update; only a write replaces it.
    EXPECT_TRUE(putAside(downloads()).empty());
}

TEST_F(FileManageTests, CheckTheIdMatchesByDecimalText)
{
    writeRecords(downloads(), { record(12, "A"), record("x7", "A"), record(nullptr, "A") });
    // "012" and "" find nothing: the match is by exact decimal text, and the record with no Id is
    // not matched by an empty text.
    const std::pair<const char*, bool> cases[] = {
        { "12", true },
        { "x7", true },
        { "012", false },
        { "", false },
        { "7", false },
    };
    for (auto [idText, found] : cases)
        EXPECT_EQ(FileManage::checkTheId(idText, downloads()), found) << idText;
    // A missing file holds no ids.
    EXPECT_FALSE(FileManage::checkTheId("12", cachesFile("missing.plist")));
}

TEST_F(FileManageTests, DeleteTheDictonaryDropsOnlyTheFirstMatch)
{
    kit::Array records { record(1, "A"), record("2", "A"), record(2, "B") };
    // record(2, "Z") matches by Id alone: the text "2" comes first and is dropped, and the number
    // 2 stays.
    EXPECT_EQ(idTexts(FileManage::deleteTheDictonary(record(2, "Z"), records)),
        (std::vector<std::string> { "1", "2" }));
    // A record with no Id matches nothing, so the array comes back unchanged.
    EXPECT_EQ(FileManage::deleteTheDictonary(record(nullptr, "A"), records), records);
}

TEST_F(FileManageTests, RecordsAreGroupedByVideoInOrderOfFirstAppearance)
{
    writeRecords(downloads(),
        { record(1, "A"), record(2, "B"), record(3, "A"), record(4, "C"), record(5, "B"), record(6, nullptr),
            record(7, 70), record(10, ""), record(11, "") });
    FileManage::RecordGroups groups = FileManage::readLoadPlistFile(downloads());
    std::vector<std::vector<std::string>> ids;
    for (const kit::Array& group : groups)
        ids.push_back(idTexts(group));
    // A record without a video id stands alone.
    EXPECT_EQ(ids,
        (std::vector<std::vector<std::string>> { { "1", "3" }, { "2", "5" }, { "4" }, { "6" }, { "7" }, { "10" },
            { "11" } }));

    // The result is the group index, the position within the group and the id text: record 4 is
    // group 2, position 0.
    EXPECT_EQ(FileManage::checkTheCurrentDic(record("4", "C"), groups), (kit::Array { 2, 0, "4" }));
    EXPECT_EQ(FileManage::checkTheCurrentDic(record(5, "B"), groups), (kit::Array { 1, 1, "5" }));
    // Id 8 is in no group, though group A exists, so nothing is found.
    EXPECT_EQ(FileManage::checkTheCurrentDic(record(8, "A"), groups), std::nullopt);
    EXPECT_TRUE(FileManage::readLoadPlistFile(cachesFile("missing.plist")).empty());
}

// A video id is one video whatever kind it was stored as: the number and its decimal text group
// together, for the offline list and for the last episode watched alike.
TEST_F(FileManageTests, VideoIdsMatchByTheirDecimalText)
{
    struct Case {
        kit::Value first, second;
        bool sameVideo;
    };
    // Numbers and whole reals match their decimal text, and texts are compared as they stand.
    const Case cases[] = {
        { 6700, "6700", true },
        { "6700", 6700, true },
        { 6700, 6700.0, true }, // a whole real reads as the integer
        { "6700", 6700.0, true },
        { 6700, "6700.0", false }, // a text is taken as it stands
        { 6700, "06700", false },
        { 6700, 6701, false },
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.first.description() + " / " + each.second.description());
        // Records 1 and 3 surround an "other" record, so one video gives 2 groups and two videos
        // give 3.
        writeRecords(downloads(), { record(1, each.first), record(2, "other"), record(3, each.second) });
        const std::size_t groups = FileManage::readLoadPlistFile(downloads()).size();
        EXPECT_EQ(groups, each.sameVideo ? 2u : 3u);

        writeRecords(history(),
            { record(1, "other", { { "whichNum", "9" } }),
                record(2, each.first, { { "whichNum", "4" }, { "CurrentTime", 5000 } }) });
        // The history record for the first id has episode "4" at 5000; asking by the second id's
        // text finds it only when both are one video.
        const kit::Array found = FileManage::findTheLast(each.second.decimalText(), history());
        EXPECT_EQ(found, each.sameVideo ? (kit::Array { "4", 5000 }) : (kit::Array { "1", 0.0 }));
    }
}

TEST_F(FileManageTests, FindTheLastTakesTheFirstRecordOfTheVideo)
{
    // The result when nothing is found: episode "1" at position 0.0.
    kit::Array defaults { "1", 0.0 };
    EXPECT_EQ(FileManage::findTheLast("A", history()), defaults); // missing file

    writeRecords(history(), {});
    EXPECT_EQ(FileManage::findTheLast("A", history()), defaults); // empty list

    writeRecords(history(),
        { record("1", "B", { { "whichNum", "4" }, { "CurrentTime", 5000 } }),
            record("2", "A", { { "whichNum", "3" }, { "CurrentTime", 1500 } }),
            record("3", "A", { { "whichNum", "2" }, { "CurrentTime", 900 } }), record("4", "C") });
    // Of the two A records, the first in the file wins: episode "3" at 1500.
    EXPECT_EQ(FileManage::findTheLast("A", history()), (kit::Array { "3", 1500 })); // the newest, nearest the start
    // A record with neither field keeps both defaults.
    EXPECT_EQ(FileManage::findTheLast("C", history()), defaults); // missing fields keep their defaults
    EXPECT_EQ(FileManage::findTheLast("Z", history()), defaults);
    EXPECT_EQ(FileManage::findTheLast("", history()), defaults);
}

TEST_F(FileManageTests, TotalFileSizeSumsWholeNumbers)
{
    const std::pair<kit::Array, std::int64_t> cases[] = {
        { {}, 0 },
        { { record(1, "A", { { "TotalFileSize", "100.9" } }), record(2, "A", { { "TotalFileSize", "200" } }) }, 300 },
        { { record(1, "A", { { "TotalFileSize", 50 } }), record(2, "A"),
              record(3, "A", { { "TotalFileSize", "abc" } }) },
            50 },
        { { record(1, "A", { { "TotalFileSize", "9223372036854775807" } }),
              record(2, "A", { { "TotalFileSize", "1" } }) },
            std::numeric_limits<std::int64_t>::max() },
    };
    for (const auto& [records, total] : cases)
        EXPECT_EQ(FileManage::readFilesSizeByMovieIdInArray(records), total) << kit::Value(records).description();
}

TEST_F(FileManageTests, FileSizesPreferTheFinishedFile)
{
    auto finished = kit::AppFolders::downloads() / "5.mp4";
    auto partial = kit::AppFolders::downloadsTemp() / "5.mp4.temp";
    // With neither file present the size is 0; with only the partial file it is its 4 bytes; once
    // the finished file exists its 6 bytes win.
    EXPECT_EQ(FileManage::fileSizeForhomePath(finished, partial), 0);
    ASSERT_TRUE(kit::FileStore::writeAtomically(partial, "1234"));
    EXPECT_EQ(FileManage::fileSizeForhomePath(finished, partial), 4);
    ASSERT_TRUE(kit::FileStore::writeAtomically(finished, "123456"));
    EXPECT_EQ(FileManage::fileSizeForhomePath(finished, partial), 6);

    // Deleting the downloads folder leaves the finished file's size at 0.
    EXPECT_TRUE(FileManage::deleteFile(kit::AppFolders::downloads()));
    EXPECT_EQ(FileManage::fileSizeForPath(finished), 0);
    EXPECT_GT(FileManage::totalDiskSpace(), 0u);
    EXPECT_LE(FileManage::freeDiskSpace(), FileManage::totalDiskSpace());
}

TEST_F(FileManageTests, DownloadFilesAreNamedByTheIdTextAndStayInTheirFolder)
{
    EXPECT_EQ(KSBDownloadRecord::finishedFilePath(12), kit::AppFolders::downloads() / "12.mp4");
    EXPECT_EQ(KSBDownloadRecord::partialFilePath("12"), kit::AppFolders::downloadsTemp() / "12.mp4.temp");
    // A 20-digit text is accepted even though it exceeds the int64 range.
    EXPECT_EQ(KSBDownloadRecord::finishedFilePath("12345678901234567890"),
        kit::AppFolders::downloads() / "12345678901234567890.mp4");
    // Rows that give no path: null, empty, dots, separators, decimals, spaces, signs, non-ASCII
    // characters including full-width digits, letters, and a 21-digit text.
    const kit::Value unsafeIds[] = { nullptr, "", ".", "..", "../x", "a/b", "1.5", 1.5, "a b", "x\\y", "集", "-\n",
        "Ab_-9", "-12", " 12", "123456789012345678901", "１２" };
    for (const kit::Value& unsafe : unsafeIds) {
        EXPECT_EQ(KSBDownloadRecord::finishedFilePath(unsafe), std::nullopt) << unsafe.description();
        EXPECT_EQ(KSBDownloadRecord::partialFilePath(unsafe), std::nullopt) << unsafe.description();
    }
}

TEST_F(FileManageTests, DeletingByIdsRemovesMatchesAndAnEmptiedFile)
{
    writeRecords(history(), { record(1, "A"), record("2", "A"), record(3, "B") });
    // Number ids 1 and 3 match the texts given, and 99 matches nothing without failing.
    ASSERT_TRUE(FileManage::deleteRecordsWithIds({ "1", "3", "99" }, history()));
    EXPECT_EQ(idTexts(FileManage::readPlistFile(history())), std::vector<std::string> { "2" });

    // Nothing to remove: the file is not written again.
    const std::string before = bytesOf(history());
    // No match and no ids both succeed without rewriting the file.
    ASSERT_TRUE(FileManage::deleteRecordsWithIds({ "99" }, history()));
    ASSERT_TRUE(FileManage::deleteRecordsWithIds({}, history()));
    EXPECT_EQ(bytesOf(history()), before);

    ASSERT_TRUE(FileManage::deleteRecordsWithIds({ "2" }, history()));
    RecordStore::at(history()).waitIdle();
    // Removing the last record deletes the file once the store is idle.
    EXPECT_FALSE(std::filesystem::exists(history()));
    EXPECT_TRUE(FileManage::deleteRecordsWithIds({ "2" }, history())) << "a missing file has nothing to remove";

    writeBytes(history(), "not a property list");
    // A damaged file is left as it is and the deletion fails.
    EXPECT_FALSE(FileManage::deleteRecordsWithIds({ "2" }, history()));
    EXPECT_EQ(bytesOf(history()), "not a property list");
}

// A writer that puts a record in while another deletes: whichever comes second sees the first's file.
TEST_F(FileManageTests, DeletingByIdsLosesNoRecordWrittenMeanwhile)
{
    writeRecords(history(), { record(1, "A") });
    // A second thread appends records 100 to 139 while this one writes and deletes record 1 forty
    // times.
    std::thread writer([this] {
        for (int id = 100; id < 140; ++id)
            FileManage::writeMovieInfoDic(record(id, "A"), history());
    });
    for (int round = 0; round < 40; ++round) {
        FileManage::writeMovieInfoDic(record(1, "A"), history());
        FileManage::deleteRecordsWithIds({ "1" }, history());
    }
    writer.join();
    std::vector<std::string> expected;
    for (int id = 100; id < 140; ++id)
        expected.push_back(std::to_string(id));
    // Every written record survives and record 1 is gone, because on this thread each delete
    // follows its write.
    EXPECT_EQ(idTexts(FileManage::readPlistFile(history())), expected);
}

TEST(KSBHistoryRecordTests, EpisodeNumbersAndPositionsOfRecords)
{
    // A non-positive, non-numeric or null episode reads as 1, and a huge one stops at
    // episodeLimit.
    const std::pair<kit::Value, std::int64_t> episodes[] = { { kit::Value("3"), 3 }, { kit::Value("abc"), 1 },
        { kit::Value("0"), 1 }, { kit::Value("-4"), 1 }, { kit::Value(), 1 }, { kit::Value(7), 7 },
        { kit::Value("99999999999999"), KSBHistoryRecord::episodeLimit } };
    for (const auto& [whichNum, number] : episodes)
        EXPECT_EQ(KSBHistoryRecord::episodeNumber(whichNum), number) << whichNum.description();

    // Reals are truncated and texts parsed; negative, null, huge and NaN positions read as 0.
    const std::pair<kit::Value, std::int64_t> positions[] = { { kit::Value(3723000), 3723000 },
        { kit::Value(1500.9), 1500 }, { kit::Value("2000"), 2000 }, { kit::Value(-5), 0 }, { kit::Value(), 0 },
        { kit::Value(1e300), 0 }, { kit::Value(std::numeric_limits<double>::quiet_NaN()), 0 },
        // Read as a float, as positions always were.
        { kit::Value(16777217), 16777216 } };
    for (const auto& [currentTime, position] : positions)
        EXPECT_EQ(KSBHistoryRecord::resumePosition(currentTime), position) << currentTime.description();
}

TEST_F(FileManageTests, ConcurrentWritersLoseNoRecord)
{
    constexpr int threads = 6;
    constexpr int recordsPerThread = 10;
    std::vector<std::thread> writers;
    for (int thread = 0; thread < threads; ++thread) {
        writers.emplace_back([this, thread] {
            for (int each = 0; each < recordsPerThread; ++each) {
                // Ids 0 to 59, unique across the six threads.
                int id = thread * recordsPerThread + each;
                FileManage::writeMovieInfoDic(record(id, "A"), downloads());
                // Each record then gets a TotalFileSize of "2", so the sum is 2 × 60 = 120 only if
                // no update was lost.
                FileManage::addFileContentRangeToFile(downloads(), std::to_string(id), "1", "2");
            }
        });
    }
    for (auto& writer : writers)
        writer.join();

    kit::Array records = FileManage::readPlistFile(downloads());
    EXPECT_EQ(records.size(), std::size_t(threads * recordsPerThread));
    // Every record also kept its own update.
    EXPECT_EQ(FileManage::readFilesSizeByMovieIdInArray(records), 2 * threads * recordsPerThread);
}

} // namespace
