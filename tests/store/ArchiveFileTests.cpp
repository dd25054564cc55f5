/*
 * Checks ArchiveFile, which keeps lists under the caches folder as keyed archives. A written list
 * reads back with its nulls left out and its numbers, booleans and nested arrays kept. An empty
 * list reads as present and a missing file reads as absent. A file of any other shape also reads
 * as absent and is renamed aside with an ".unreadable" name, so the next good write takes the
 * file's name. filesAside counts those renamed copies.
 */
#include "StoreTestHome.h"

#include "kit/base/KeyedArchive.h"
#include "src/store/ArchiveFile.h"

#include <filesystem>

namespace {

class ArchiveFileTest : public StoreTestHome {
protected:
    static kit::Value category(const char* name)
    {
        // A small category dictionary; the cases compare against it after a round trip.
        return kit::Value(kit::Dictionary { { "Name", name }, { "Id", 1 } });
    }

    static std::size_t filesAside(std::string_view name)
    {
        std::size_t count = 0;
        for (const auto& entry : std::filesystem::directory_iterator(kit::AppFolders::caches())) {
            // Matches by prefix, so every renamed copy of the file counts, whatever follows
            // ".unreadable".
            if (entry.path().filename().string().starts_with(std::string(name) + ".unreadable"))
                ++count;
        }
        return count;
    }
};

TEST_F(ArchiveFileTest, ListsRoundTripAsKeyedArchivesWithoutNulls)
{
    kit::Value withNull = category("央视");
    // The null value is the one that must not reach the file.
    withNull.set("Extra", nullptr);
    ASSERT_TRUE(ArchiveFile::writeList(ArchiveFile::kLiveFile, { withNull, category("卫视") }));

    auto bytes = bytesOf(cachesFile(ArchiveFile::kLiveFile));
    // The bytes are decoded on their own to show the file really is a keyed archive, not only
    // something readList accepts.
    EXPECT_TRUE(kit::KeyedArchive::unarchive(bytes).has_value()) << "a keyed archive";
    auto list = ArchiveFile::readList(ArchiveFile::kLiveFile, ArchiveFile::Elements::Dictionaries);
    ASSERT_TRUE(list.has_value());
    ASSERT_EQ(list->size(), 2u);
    // The read record equals the category without "Extra", because the null was left out on
    // writing.
    EXPECT_EQ((*list)[0], category("央视")) << "the null is left out";
    EXPECT_EQ((*list)[1]["Name"].stringValue(), "卫视");

    // Writing an empty list still makes a file, and it reads back as present and empty.
    ASSERT_TRUE(ArchiveFile::writeList(ArchiveFile::kHotSearchFile, {}));
    auto terms = ArchiveFile::readList(ArchiveFile::kHotSearchFile, ArchiveFile::Elements::Texts);
    ASSERT_TRUE(terms.has_value()) << "an empty list is a list";
    EXPECT_TRUE(terms->empty());
}

TEST_F(ArchiveFileTest, MissingFileIsAbsent)
{
    EXPECT_FALSE(ArchiveFile::readList(ArchiveFile::kLiveFile, ArchiveFile::Elements::Dictionaries));
    // A missing file is not damage, so nothing is renamed aside.
    EXPECT_EQ(filesAside(ArchiveFile::kLiveFile), 0u);
}

// Each of these counts as absent, is moved aside, and the next good list takes the name.
TEST_F(ArchiveFileTest, FilesOfAnotherShapeCountAsAbsentAndAreMovedAside)
{
    struct Case {
        const char* what;
        std::string bytes;
        ArchiveFile::Elements elements;
    };
    // Damaged bytes, a plain property list, a root that is not an array, the wrong element kind
    // either way, and data at the top or nested inside a dictionary.
    const Case cases[] = {
        { "damaged bytes", "bplist00 not really", ArchiveFile::Elements::Dictionaries },
        { "a plain property list", "<?xml version=\"1.0\"?><plist><array/></plist>",
            ArchiveFile::Elements::Dictionaries },
        { "a dictionary at the root", kit::KeyedArchive::archive(category("央视")),
            ArchiveFile::Elements::Dictionaries },
        { "texts where dictionaries belong", kit::KeyedArchive::archive(kit::Array { "央视" }),
            ArchiveFile::Elements::Dictionaries },
        { "dictionaries where texts belong", kit::KeyedArchive::archive(kit::Array { category("央视") }),
            ArchiveFile::Elements::Texts },
        { "data inside", kit::KeyedArchive::archive(kit::Array { kit::Data { 1, 2 } }), ArchiveFile::Elements::Texts },
        { "data deep inside",
            kit::KeyedArchive::archive(kit::Array { kit::Dictionary { { "Icon", kit::Data { 1 } } } }),
            ArchiveFile::Elements::Dictionaries },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto path = cachesFile(ArchiveFile::kHotSearchFile);
        // The caches folder is emptied each round so filesAside counts only this round's renamed
        // file.
        std::filesystem::remove_all(kit::AppFolders::caches());
        ASSERT_TRUE(kit::FileStore::writeAtomically(path, c.bytes));
        EXPECT_FALSE(ArchiveFile::readList(ArchiveFile::kHotSearchFile, c.elements));
        EXPECT_FALSE(std::filesystem::exists(path));
        // The bad file is gone from its name and exactly one renamed copy exists.
        EXPECT_EQ(filesAside(ArchiveFile::kHotSearchFile), 1u);
        // A good write after the move takes the name and reads back.
        ASSERT_TRUE(ArchiveFile::writeList(ArchiveFile::kHotSearchFile, { "长河" }));
        EXPECT_EQ(ArchiveFile::readList(ArchiveFile::kHotSearchFile, ArchiveFile::Elements::Texts),
            (kit::Array { "长河" }));
    }
}

TEST_F(ArchiveFileTest, NumbersAndBooleansReadBack)
{
    // An integer, a real, a boolean and a nested array, each checked to come back as the same
    // kind.
    kit::Value entry(
        kit::Dictionary { { "Id", 3 }, { "Score", 8.5 }, { "Live", true }, { "Tags", kit::Array { "a" } } });
    ASSERT_TRUE(ArchiveFile::writeList(ArchiveFile::kLiveFile, { entry }));
    EXPECT_EQ(ArchiveFile::readList(ArchiveFile::kLiveFile, ArchiveFile::Elements::Dictionaries),
        (kit::Array { entry }));
}

} // namespace
