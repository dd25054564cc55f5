/*
 * Tests KeyedArchive, which stores Values in the NSKeyedArchiver form: a property list frame of
 * $archiver, $version, $top and $objects, in which objects point at each other by UID index and
 * $objects[0] is the "$null" marker. The tests round-trip each Value kind in their table, check
 * the frame archive() writes, read hand-built archives with mutable, string and data records and
 * the XML form, and refuse anything else, including self-containing objects and shared ones that
 * would expand without bound. archiveOf and classRecord build such archives by hand through
 * BinaryPropertyList.
 */
#include "kit/base/KeyedArchive.h"

#include "kit/base/BinaryPropertyList.h"
#include "kit/base/PropertyList.h"

#include <gtest/gtest.h>

#include <limits>

using kit::BinaryPropertyList;
using kit::KeyedArchive;
using kit::Value;

namespace {

Value uid(std::uint32_t index)
{
    // A Value that BinaryPropertyList writes as a UID pointing at $objects[index].
    return BinaryPropertyList::uidReference(index);
}

Value classRecord(std::string_view name)
{
    // A class record in the archiver's shape: the class name, then its class chain ending in
    // NSObject.
    return kit::Dictionary { { "$classname", name }, { "$classes", kit::Array { name, "NSObject" } } };
}

// A hand-made archive around the given objects; "$null" is put in front, so the first given
// object has UID 1.
std::string archiveOf(kit::Array objects, Value root = uid(1))
{
    // Putting "$null" in front shifts every given object up by one, so in the cases below the
    // second given object is UID 2 and so on.
    objects.insert(objects.begin(), "$null");
    Value archive(kit::Dictionary {
        { "$archiver", "NSKeyedArchiver" },
        { "$version", 100000 },
        { "$top", kit::Dictionary { { "root", root } } },
        { "$objects", std::move(objects) },
    });
    // Uids::AsUids makes the uid() Values come out as real UIDs rather than plain dictionaries.
    return BinaryPropertyList::write(archive, BinaryPropertyList::Uids::AsUids);
}

struct RoundTripCase {
    const char* name;
    Value value;
};

TEST(KeyedArchive, EveryKindRoundTrips)
{
    // Hard cases: text equal to "$null", which must not read back as nil; null elements; repeated
    // strings; and a dictionary keyed "CF$UID", the key the XML form uses for UIDs, which must
    // stay a plain dictionary.
    RoundTripCase const cases[] = {
        { "text", "热门搜索" },
        { "text that looks like the null marker", "$null" },
        { "integer", std::numeric_limits<std::int64_t>::min() },
        { "real", 1.0 },
        { "boolean", true },
        { "data", kit::Data { 0, 1, 0xFF } },
        { "empty array", kit::Array {} },
        { "empty dictionary", kit::Dictionary {} },
        { "null inside", kit::Array { Value(), 1, Value() } },
        { "search words", kit::Array { "电影", "综艺", "电影" } },
        { "channel records",
            kit::Array {
                kit::Dictionary { { "id", 3 }, { "name", "频道" }, { "show", true }, { "icon", kit::Data { 1 } } },
                kit::Dictionary { { "id", "4" }, { "list", kit::Array { kit::Dictionary { { "x", 0.5 } } } },
                    { "none", Value() } },
            } },
        { "dictionary with a UID-like entry", kit::Dictionary { { "CF$UID", 1 } } },
    };
    for (const auto& c : cases) {
        // Archived and unarchived in one step; description() shows what came back when it differs.
        auto back = KeyedArchive::unarchive(KeyedArchive::archive(c.value));
        ASSERT_TRUE(back) << c.name;
        EXPECT_EQ(*back, c.value) << c.name << ": " << back->description();
    }
}

TEST(KeyedArchive, WritesTheFormatsFrame)
{
    // Read back as a plain property list so the raw archive structure can be inspected.
    auto archive = kit::PropertyList::read(
        KeyedArchive::archive(Value(kit::Array { kit::Dictionary { { "k", "v" } } })));
    ASSERT_TRUE(archive);
    EXPECT_EQ((*archive)["$archiver"], Value("NSKeyedArchiver"));
    EXPECT_EQ((*archive)["$version"], Value(100000));
    const Value& objects = (*archive)["$objects"];
    EXPECT_EQ(objects[0], Value("$null"));

    // Follows the UIDs by hand: root to the NSArray record, its $class to the class record, its
    // first element to the dictionary record, and that record's first key to the string "k".
    auto root = BinaryPropertyList::uidOf(archive->at({ "$top", "root" }));
    ASSERT_TRUE(root);
    const Value& array = objects[*root];
    EXPECT_TRUE(array["NS.objects"].isArray());
    auto arrayClass = BinaryPropertyList::uidOf(array["$class"]);
    ASSERT_TRUE(arrayClass);
    EXPECT_EQ(objects[*arrayClass], classRecord("NSArray"));

    auto dictionary = BinaryPropertyList::uidOf(array["NS.objects"][0]);
    ASSERT_TRUE(dictionary);
    auto key = BinaryPropertyList::uidOf(objects[*dictionary]["NS.keys"][0]);
    ASSERT_TRUE(key);
    EXPECT_EQ(objects[*key], Value("k"));
}

struct ReadCase {
    const char* name;
    std::string bytes;
    Value expected;
};

TEST(KeyedArchive, ReadsTheOtherStandardRecords)
{
    // The same one-string archive rewritten as XML, to show unarchive accepts that form too.
    std::string const xmlForm = kit::PropertyList::writeXml(*kit::PropertyList::read(archiveOf({ "plain" })));
    // In the hand-made archives UID 1 is the record, UID 2 its class and later UIDs its contents;
    // uid(0) points at "$null" and reads as a null value; a key may itself be an NSString record
    // (UID 3 with its class at UID 4); and a root of uid(0) gives a null Value.
    ReadCase const cases[] = {
        { "mutable array",
            archiveOf({ kit::Dictionary { { "NS.objects", kit::Array { uid(3) } }, { "$class", uid(2) } },
                classRecord("NSMutableArray"), 7 }),
            kit::Array { 7 } },
        { "mutable dictionary",
            archiveOf({ kit::Dictionary { { "NS.keys", kit::Array { uid(3) } }, { "NS.objects", kit::Array { uid(0) } },
                            { "$class", uid(2) } },
                classRecord("NSMutableDictionary"), "k" }),
            kit::Dictionary { { "k", Value() } } },
        { "string record",
            archiveOf(
                { kit::Dictionary { { "NS.string", "文字" }, { "$class", uid(2) } }, classRecord("NSMutableString") }),
            "文字" },
        { "data record",
            archiveOf(
                { kit::Dictionary { { "NS.data", kit::Data { 9 } }, { "$class", uid(2) } }, classRecord("NSData") }),
            kit::Data { 9 } },
        { "string record as a key",
            archiveOf({ kit::Dictionary { { "NS.keys", kit::Array { uid(3) } }, { "NS.objects", kit::Array { uid(3) } },
                            { "$class", uid(2) } },
                classRecord("NSDictionary"), kit::Dictionary { { "NS.string", "k" }, { "$class", uid(4) } },
                classRecord("NSString") }),
            kit::Dictionary { { "k", "k" } } },
        { "nil root", archiveOf({}, uid(0)), Value() },
        { "XML form", xmlForm, "plain" },
    };
    for (const auto& c : cases) {
        auto value = KeyedArchive::unarchive(c.bytes);
        ASSERT_TRUE(value) << c.name;
        EXPECT_EQ(*value, c.expected) << c.name << ": " << value->description();
    }
}

TEST(KeyedArchive, AnythingElseIsUnreadable)
{
    // Builds an archive whose root, UID 1, is a record of the named class with the given fields,
    // its class record at UID 2.
    auto record = [](std::string_view className, Value fields = kit::Dictionary {}) {
        fields.set("$class", uid(2));
        return archiveOf({ fields, classRecord(className) });
    };
    // Builds an NSArray record at UID 1 holding the given references, its class at UID 2 and the
    // string "x" at UID 3.
    auto array = [](kit::Array references) {
        return archiveOf({ kit::Dictionary { { "NS.objects", std::move(references) }, { "$class", uid(2) } },
            classRecord("NSArray"), "x" });
    };
    // Takes a good one-string archive and replaces one field of its frame.
    auto frame = [](std::string_view field, Value replacement) {
        auto archive = kit::PropertyList::read(archiveOf({ "x" }));
        archive->set(field, std::move(replacement));
        return BinaryPropertyList::write(*archive, BinaryPropertyList::Uids::AsUids);
    };
    std::string const good = archiveOf({ "x" });
    // Refused: classes the reader does not know, records missing their field or with keys and
    // objects of different counts or a field of the wrong type, a missing or dangling class or one
    // that is a plain string, dangling, self-containing or non-UID elements, a bare array as an
    // object, a root out of range or not a UID, a frame with another archiver or version, an empty
    // $top or $objects without "$null" in front, a property list that is no archive, a cut-off
    // archive and empty input.
    std::string const rejected[] = {
        record("NSDate", kit::Dictionary { { "NS.time", 1.0 } }),
        record("KSBVideoInfoModel", kit::Dictionary { { "title", uid(3) } }),
        record("NSArray"),
        record("NSDictionary",
            kit::Dictionary { { "NS.keys", kit::Array { uid(3) } }, { "NS.objects", kit::Array {} } }),
        record("NSString"),
        record("NSData", kit::Dictionary { { "NS.data", "not data" } }),
        archiveOf({ kit::Dictionary { { "NS.objects", kit::Array {} } } }),                       // no class
        archiveOf({ kit::Dictionary { { "NS.objects", kit::Array {} }, { "$class", uid(9) } } }), // dangling class
        archiveOf({ kit::Dictionary { { "NS.objects", kit::Array {} }, { "$class", uid(2) } }, "NSArray" }),
        array({ uid(9) }), // dangling element
        array({ uid(1) }), // holds itself
        array({ 3 }),      // not a reference
        archiveOf({ Value(kit::Array { "bare array" }) }),
        archiveOf({ "x" }, uid(5)),
        archiveOf({ "x" }, "root"),
        frame("$archiver", "SomethingElse"),
        frame("$version", 100001),
        frame("$top", kit::Dictionary {}),
        frame("$objects", kit::Array { "x" }),
        kit::PropertyList::writeBinary(Value(kit::Array { "not an archive" })),
        good.substr(0, good.size() - 1),
        "",
    };
    // The cases have no names, so failures are reported by their index.
    for (std::size_t i = 0; i < std::size(rejected); ++i)
        EXPECT_FALSE(KeyedArchive::unarchive(rejected[i])) << "case " << i;
}

TEST(KeyedArchive, SharedObjectsCannotExpandWithoutBound)
{
    // Each array holds the next one twice: 2^30 copies if followed blindly.
    kit::Array objects;
    // After the class record is put in front and archiveOf adds "$null", the class record is UID 1
    // and array i is UID i+2, holding UID i+3 twice; the last array holds the true at UID 32
    // twice.
    for (std::uint32_t i = 0; i < 30; ++i)
        objects.push_back(
            kit::Dictionary { { "NS.objects", kit::Array { uid(i + 3), uid(i + 3) } }, { "$class", uid(1) } });
    objects.insert(objects.begin(), classRecord("NSArray"));
    objects.push_back(true);
    // Starting from the first array, UID 2, reading blindly would produce 2^30 copies of true;
    // unarchive must refuse instead.
    EXPECT_FALSE(KeyedArchive::unarchive(archiveOf(std::move(objects), uid(2))));
}

} // namespace
