// Our property-list writers and readers checked against an independent implementation
// (libplist), so that a fault shared by our own reader and writer cannot hide.
#include "kit/base/FileStore.h"
#include "kit/base/KeyedArchive.h"
#include "kit/base/PropertyList.h"

#include <gtest/gtest.h>
#include <plist/plist.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <memory>
#include <unistd.h>

using kit::PropertyList;
using kit::Value;

namespace {

// Lets a std::unique_ptr release libplist nodes through plist_free.
struct PlistDeleter {
    void operator()(void* node) const { plist_free(node); }
};
using Plist = std::unique_ptr<void, PlistDeleter>;

// Converts a libplist tree into a kit::Value by recursing into arrays and dictionaries. A kind
// with no case here, such as a date, becomes a null Value.
Value toValue(plist_t node)
{
    switch (plist_get_node_type(node)) {
    case PLIST_BOOLEAN: {
        std::uint8_t b = 0;
        plist_get_bool_val(node, &b);
        return Value(b != 0);
    }
    case PLIST_UINT: {
        std::uint64_t u = 0;
        plist_get_uint_val(node, &u);
        return Value(std::int64_t(u)); // libplist keeps signed 64-bit numbers in this form
    }
    case PLIST_REAL: {
        double d = 0;
        plist_get_real_val(node, &d);
        return Value(d);
    }
    case PLIST_STRING: {
        char* text = nullptr;
        plist_get_string_val(node, &text);
        Value value(text);
        std::free(text);
        return value;
    }
    case PLIST_DATA: {
        char* bytes = nullptr;
        std::uint64_t length = 0;
        plist_get_data_val(node, &bytes, &length);
        Value value(kit::Data(bytes, bytes + length));
        std::free(bytes);
        return value;
    }
    case PLIST_UID: {
        std::uint64_t uid = 0;
        plist_get_uid_val(node, &uid);
        // A UID is shown as a one-entry dictionary under "CF$UID", the same shape the kit tests
        // use for UIDs.
        return Value(kit::Dictionary { { "CF$UID", std::int64_t(uid) } });
    }
    case PLIST_ARRAY: {
        Value array(kit::Array {});
        for (std::uint32_t i = 0; i < plist_array_get_size(node); ++i)
            array.append(toValue(plist_array_get_item(node, i)));
        return array;
    }
    case PLIST_DICT: {
        Value dictionary(kit::Dictionary {});
        plist_dict_iter iterator = nullptr;
        plist_dict_new_iter(node, &iterator);
        for (;;) {
            char* key = nullptr;
            plist_t item = nullptr;
            // The loop ends when the iterator hands back no item.
            plist_dict_next_item(node, iterator, &key, &item);
            if (!item)
                break;
            dictionary.set(key, toValue(item));
            std::free(key);
        }
        // The iterator's memory is freed once the walk is done.
        std::free(iterator);
        return dictionary;
    }
    default:
        return Value();
    }
}

// Builds a libplist tree from a kit::Value. Children are released into their parent, which then
// owns them. A kind without a case, such as null, becomes an empty string, so a node always comes
// back.
Plist toPlist(const Value& value)
{
    switch (value.type()) {
    case Value::Type::Boolean:
        return Plist(plist_new_bool(value.boolValue()));
    case Value::Type::Integer:
        // The cast keeps the bit pattern. For example, -1 goes out as 2^64-1 and the cast at the
        // UINT case turns it back into -1.
        return Plist(plist_new_uint(std::uint64_t(value.integerValue())));
    case Value::Type::Real:
        return Plist(plist_new_real(value.doubleValue()));
    case Value::Type::String:
        return Plist(plist_new_string(value.asString()->c_str()));
    case Value::Type::Data:
        return Plist(plist_new_data(reinterpret_cast<const char*>(value.asData()->data()), value.asData()->size()));
    case Value::Type::Array: {
        Plist array(plist_new_array());
        for (const Value& element : *value.asArray())
            plist_array_append_item(array.get(), toPlist(element).release());
        return array;
    }
    case Value::Type::Dictionary: {
        Plist dictionary(plist_new_dict());
        for (const auto& [key, element] : *value.asDictionary())
            plist_dict_set_item(dictionary.get(), key.c_str(), toPlist(element).release());
        return dictionary;
    }
    default:
        return Plist(plist_new_string(""));
    }
}

// Lets libplist read the bytes in either form. If nothing can be read, the result is a null Value,
// which fails any comparison with a sample.
Value theirRead(const std::string& bytes)
{
    plist_t node = nullptr;
    plist_from_memory(bytes.data(), std::uint32_t(bytes.size()), &node);
    // Frees the tree on every path out of this function.
    Plist owner(node);
    return node ? toValue(node) : Value();
}

// Lets libplist write the value in its XML or binary form.
std::string theirWrite(const Value& value, bool binary)
{
    Plist node = toPlist(value);
    char* bytes = nullptr;
    std::uint32_t length = 0;
    (binary ? plist_to_bin : plist_to_xml)(node.get(), &bytes, &length);
    // Built with an explicit length because binary output contains zero bytes.
    std::string out(bytes, length);
    std::free(bytes);
    return out;
}

// Every kind, with the texts and numbers most likely to go wrong between implementations.
Value sample(std::string_view lineEnd = "\r\n", std::string_view controls = "\x01\x1F")
{
    // The text entry joins non-BMP text, markup characters, the given control characters and the
    // given line end. A test can therefore state what a reader should bring back for those two
    // parts.
    return Value(kit::Dictionary {
        { "text", "中文 & <推荐> \xF0\x9F\x98\x80 " + std::string(controls) + " " + std::string(lineEnd) },
        { "empty", "" },
        { "numbers",
            kit::Array { 0, 255, 256, 65536, std::int64_t(1) << 40, -1, std::numeric_limits<std::int64_t>::min(),
                std::numeric_limits<std::int64_t>::max() } },
        { "reals", kit::Array { 1.0, 0.1, -2.5, 1e300 } },
        { "flags", kit::Array { true, false } },
        { "bytes", kit::Data { 0, 1, 0xFE, 0xFF } },
        { "nested",
            kit::Array { Value(kit::Dictionary {}), Value(kit::Array {}), Value(kit::Dictionary { { "k", "v" } }) } },
    });
}

TEST(PropertyListInterop, TheyReadWhatWeWrite)
{
    // XML 1.0 has no form for most control characters: they are written as U+FFFD.
    EXPECT_EQ(theirRead(PropertyList::writeXml(sample())), sample("\r\n", "\xEF\xBF\xBD\xEF\xBF\xBD"));
    // The binary form carries control characters and CR unchanged, so the sample comes back whole.
    EXPECT_EQ(theirRead(PropertyList::writeBinary(sample())), sample());
}

// Python's plistlib stands for the strict readers: it rejects a file with a character reference
// that XML 1.0 forbids.
TEST(PropertyListInterop, AStrictReaderTakesTextWithControlCharacters)
{
    // The text holds all 32 control characters, then the noncharacter U+FFFE and one CJK
    // character.
    std::string text;
    for (char c = 0; c < 0x20; ++c)
        text += c;
    text += "\xEF\xBF\xBE末";
    // The process id in the name keeps runs happening at the same time from sharing a file.
    const auto file = std::filesystem::temp_directory_path() / ("nv-plist-" + std::to_string(::getpid()) + ".plist");
    ASSERT_TRUE(kit::FileStore::writeAtomically(file, PropertyList::writeXml(Value(kit::Array { text }))));
    // The script loads the file with plistlib and prints the code points of the first array
    // element in hex, separated by spaces.
    const std::string command
        = "python3 -c 'import plistlib, sys; "
          "print(\" \".join(\"%x\" % ord(c) for c in plistlib.load(open(sys.argv[1], \"rb\"))[0]))' "
        + file.string();
    std::string output;
    // If python3 cannot be started, the output stays empty and the expectation below fails.
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[512];
        while (std::fgets(buffer, sizeof buffer, pipe))
            output += buffer;
        ::pclose(pipe);
    }
    // Runs before the check, so the file is removed whatever the result.
    std::filesystem::remove(file);
    // Only tab, LF and CR (9, a, d) survive. Every other control character and U+FFFE read back as
    // fffd: 9, then 2, then 19 of them, followed by 672b.
    EXPECT_EQ(output,
        "fffd fffd fffd fffd fffd fffd fffd fffd fffd 9 a fffd fffd d fffd fffd fffd fffd fffd fffd fffd "
        "fffd fffd fffd fffd fffd fffd fffd fffd fffd fffd fffd fffd 672b\n");
}

TEST(PropertyListInterop, WeReadWhatTheyWrite)
{
    // The first pass checks their XML writer and the second their binary writer.
    for (bool binary : { false, true }) {
        // Their XML writer leaves a CR as it is, which any XML reader takes for a line end.
        Value written = sample(binary ? "\r\n" : "\n");
        // Our reader takes their bytes in either form without being told which one it is.
        auto value = PropertyList::read(theirWrite(written, binary));
        ASSERT_TRUE(value) << (binary ? "binary" : "xml");
        EXPECT_EQ(*value, written) << (binary ? "binary" : "xml") << ": " << value->description();
    }
}

// Our keyed archiver's output is read back by libplist.
TEST(PropertyListInterop, TheyReadOurKeyedArchives)
{
    Value archive = theirRead(kit::KeyedArchive::archive(Value(kit::Array { "频道", 3 })));
    EXPECT_EQ(archive["$archiver"], Value("NSKeyedArchiver"));
    EXPECT_EQ(archive["$version"], Value(100000));
    // The root refers to object 1 by UID, which toValue turns into a CF$UID dictionary.
    EXPECT_EQ(archive.at({ "$top", "root" }), Value(kit::Dictionary { { "CF$UID", 1 } }));
    // Object 1 is the archived array, and its NS.objects lists its two elements.
    EXPECT_EQ(archive["$objects"][1]["NS.objects"].count(), 2u);
}

} // namespace
