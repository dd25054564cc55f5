/*
 * Exercises kit::PropertyList, which writes XML and binary property lists and reads either form
 * back into a Value. A table of values is round-tripped in both forms, alone and nested. The XML
 * layout and the piecewise array writer are checked byte for byte against whole-document output.
 * Reading is tried on input other writers produce, hand-built binary objects, damaged and hostile
 * documents, and the mode that reads undecodable data as missing. A last pass truncates and flips
 * bytes in written documents; reading must fail or at least not crash.
 */
#include "kit/base/PropertyList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <optional>

using kit::PropertyList;
using kit::Value;

namespace {

// A writer paired with a name for failure messages. The name "xml" also chooses the XML-only
// expectations.
struct Form {
    const char* name;
    std::function<std::string(const Value&)> write;
};

// Both writers, which every form-generic test loops over.
Form const forms[] = {
    { "xml", PropertyList::writeXml },
    { "binary", PropertyList::writeBinary },
};

// All 32 C0 control characters followed by DEL (0x7F).
std::string allControlCharacters()
{
    std::string text;
    for (char c = 0; c < 0x20; ++c)
        text += c;
    return text + "\x7F";
}

// Every byte value from 0 to 255 once, in order.
kit::Data allBytes()
{
    kit::Data bytes;
    for (int i = 0; i < 256; ++i)
        bytes.push_back(std::uint8_t(i));
    return bytes;
}

// U+FFFD in UTF-8, the character the XML writer puts in place of characters XML 1.0 cannot hold.
const std::string replacement = "\xEF\xBF\xBD";

std::string replacements(int count)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += replacement;
    return text;
}

struct RoundTripCase {
    const char* name;
    Value value;
    // What comes back from the XML form when it differs: XML 1.0 has no form for most control
    // characters or for U+FFFE and U+FFFF, so they come back as U+FFFD.
    std::optional<Value> xmlValue {};
};

// For the control characters, XML brings back 9 replacements for 0x00-0x08, keeps tab and LF,
// replaces 0x0B and 0x0C, keeps CR, replaces the 18 characters 0x0E-0x1F and keeps DEL. In
// "awkward keys" only the key's 0x01 changes.
RoundTripCase const roundTripCases[] = {
    { "plain text", "hello" },
    { "empty text", "" },
    { "CJK", "中文字幕 日本語 한국어 「推荐」" },
    { "outside the BMP", "\xF0\x9F\x98\x80 \xF0\xA0\x80\x80" },
    { "markup", "a & b < c > d ]]> \"e\" 'f' &amp;" },
    { "control characters", allControlCharacters(),
        replacements(9) + "\t\n" + replacements(2) + "\r" + replacements(18) + "\x7F" },
    { "line ends", "a\r\nb\rc\nd\te" },
    { "noncharacters", "\xEF\xBF\xBE\xEF\xBF\xBF", replacements(2) },
    { "number-like text", "0012" },
    { "zero", 0 },
    { "small", 255 },
    { "two bytes", 256 },
    { "four bytes", 65536 },
    { "beyond 32 bits", std::int64_t(1) << 32 },
    { "minus one", -1 },
    { "int64 max", std::numeric_limits<std::int64_t>::max() },
    { "int64 min", std::numeric_limits<std::int64_t>::min() },
    { "whole real", 1.0 },
    { "fraction", 0.1 },
    { "negative real", -2.5 },
    { "huge real", 1.7976931348623157e308 },
    { "tiny real", 5e-324 },
    { "infinity", std::numeric_limits<double>::infinity() },
    { "minus infinity", -std::numeric_limits<double>::infinity() },
    { "true", true },
    { "false", false },
    { "empty data", kit::Data {} },
    { "all bytes", allBytes() },
    { "empty array", kit::Array {} },
    { "empty dictionary", kit::Dictionary {} },
    { "mixed array", kit::Array { 1, 1.0, true, "1", kit::Data { 1 }, kit::Array { Value(kit::Array {}) } } },
    { "awkward keys", kit::Dictionary { { "", 1 }, { "a&<b>", 2 }, { "键", 3 }, { "\x01\r", 4 }, { "CF$UID", 5 } },
        kit::Dictionary { { "", 1 }, { "a&<b>", 2 }, { "键", 3 }, { replacement + "\r", 4 }, { "CF$UID", 5 } } },
    { "nested record",
        kit::Dictionary {
            { "list",
                kit::Array {
                    kit::Dictionary { { "id", 17 }, { "title", "片名" }, { "score", 8.5 }, { "hot", false } } } },
            { "cover", kit::Data { 0x89, 'P', 'N', 'G' } },
        } },
};

TEST(PropertyList, EveryKindRoundTripsInBothForms)
{
    for (const Form& form : forms) {
        for (const auto& c : roundTripCases) {
            // The binary form always expects the value exactly. The XML form expects the xmlValue
            // when the case gives one.
            const Value& expected = c.xmlValue && std::string_view(form.name) == "xml" ? *c.xmlValue : c.value;
            // Each value alone, inside a dictionary and inside an array.
            const std::pair<Value, Value> shapes[] = {
                { c.value, expected },
                { kit::Dictionary { { "k", c.value } }, kit::Dictionary { { "k", expected } } },
                { kit::Array { c.value, c.value }, kit::Array { expected, expected } },
            };
            // Each shape is written and then read back; a read that fails stops the whole test.
            for (const auto& [value, back] : shapes) {
                auto read = PropertyList::read(form.write(value));
                ASSERT_TRUE(read) << form.name << ": " << c.name;
                EXPECT_EQ(*read, back) << form.name << ": " << c.name << "\n" << read->description();
            }
        }
    }
}

TEST(PropertyList, NotANumberStaysAReal)
{
    for (const Form& form : forms) {
        // NaN never equals itself, so it is checked with isnan instead of by comparing Values.
        auto back = PropertyList::read(form.write(Value(std::nan(""))));
        ASSERT_TRUE(back && back->isReal()) << form.name;
        EXPECT_TRUE(std::isnan(back->doubleValue())) << form.name;
    }
}

TEST(PropertyList, NullsHaveNoFormAndAreLeftOut)
{
    // A null in a dictionary drops its key, while a null in an array is dropped and its neighbours
    // close up.
    Value value(kit::Dictionary { { "gone", Value() }, { "list", kit::Array { 1, Value(), 2 } }, { "kept", 0 } });
    Value expected(kit::Dictionary { { "list", kit::Array { 1, 2 } }, { "kept", 0 } });
    for (const Form& form : forms) {
        EXPECT_EQ(PropertyList::read(form.write(value)), expected) << form.name;
        // A null on its own still reads back as a successful read holding a null Value.
        EXPECT_EQ(PropertyList::read(form.write(Value())), Value()) << form.name;
        // A dictionary whose only entry is null comes back empty, not missing.
        EXPECT_EQ(PropertyList::read(form.write(Value(kit::Dictionary { { "a", Value() } }))),
            Value(kit::Dictionary {}))
            << form.name;
    }
}

TEST(PropertyList, XmlIsWrittenInThePlatformLayout)
{
    Value value(kit::Dictionary {
        { "b", kit::Array { 1, 2.5, 3.0 } },
        { "a", "x & <y>" },
        { "c", true },
        { "d", kit::Data { 0, 1, 2 } },
        { "e", kit::Dictionary {} },
        { "f", "\x01\r" },
        { "g", kit::Array {} },
    });
    // Keys come out sorted even though "b" was added first, each level is indented with tabs, and
    // 3.0 is written as a real "3". Data sits on its own line, empty containers close themselves,
    // 0x01 becomes U+FFFD and CR is written as a character reference.
    EXPECT_EQ(PropertyList::writeXml(value),
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
        "<plist version=\"1.0\">\n"
        "<dict>\n"
        "\t<key>a</key>\n"
        "\t<string>x &amp; &lt;y&gt;</string>\n"
        "\t<key>b</key>\n"
        "\t<array>\n"
        "\t\t<integer>1</integer>\n"
        "\t\t<real>2.5</real>\n"
        "\t\t<real>3</real>\n"
        "\t</array>\n"
        "\t<key>c</key>\n"
        "\t<true/>\n"
        "\t<key>d</key>\n"
        "\t<data>\n"
        "\tAAEC\n"
        "\t</data>\n"
        "\t<key>e</key>\n"
        "\t<dict/>\n"
        "\t<key>f</key>\n"
        "\t<string>\xEF\xBF\xBD&#x0D;</string>\n"
        "\t<key>g</key>\n"
        "\t<array/>\n"
        "</dict>\n"
        "</plist>\n");
}

TEST(PropertyList, LongDataIsWrappedInLines)
{
    std::string xml = PropertyList::writeXml(Value(kit::Array { kit::Data(100, 0xFF) }));
    // 100 bytes of 0xFF make 136 base64 characters: 33 groups of "////" and a last "/w==". The
    // first line takes 76 characters and the second the remaining 60.
    std::string lines = "\t<data>\n\t" + std::string(76, '/') + "\n\t" + std::string(57, '/') + "w==\n\t</data>\n";
    EXPECT_NE(xml.find(lines), std::string::npos) << xml;
}

struct ReadCase {
    const char* name;
    std::string text;
    Value expected;
};

// A long array goes to its sink in pieces that together are exactly the document, none of them the
// whole; a sink that refuses a piece stops the writing.
TEST(PropertyList, ALongArrayIsWrittenInPiecesThatMakeTheDocument)
{
    // 400 records of 8000 bytes each make a document of several megabytes, so a writer that sends
    // pieces must send many of them.
    kit::Array records;
    for (int id = 0; id < 400; ++id)
        records.push_back(
            kit::Value(kit::Dictionary { { "Id", kit::Value(id) }, { "Picture", kit::Value(kit::Data(8000, 0x5a)) } }));
    // The array writer takes pointers to the elements rather than one Value holding them.
    std::vector<const kit::Value*> elements;
    for (const kit::Value& record : records)
        elements.push_back(&record);
    const std::string whole = kit::PropertyList::writeXml(kit::Value(records));

    std::string joined;
    std::size_t pieces = 0;
    std::size_t largest = 0;
    ASSERT_TRUE(kit::PropertyList::writeXmlArray(elements, [&](std::string_view piece) {
        joined += piece;
        ++pieces;
        largest = std::max(largest, piece.size());
        return true;
    }));
    EXPECT_EQ(joined, whole);
    // More than two pieces means the elements were sent separately, not just a head and a body.
    EXPECT_GT(pieces, 2u);
    // No piece reaches half the document.
    EXPECT_LT(largest, whole.size() / 2);

    std::size_t offered = 0;
    // The sink refuses the second piece. The writer then returns false and offers no third piece,
    // so exactly two are counted.
    EXPECT_FALSE(kit::PropertyList::writeXmlArray(elements, [&](std::string_view) { return ++offered < 2; }));
    EXPECT_EQ(offered, 2u);
}

TEST(PropertyList, ReadsWhatOtherWritersProduce)
{
    std::string const prolog = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    // In these cases, the integer "0x1F" reads as 31, and an integer past the int64 range reads as
    // a real. A date dropped from a dictionary takes its key with it. The data "AA&#x45;C"
    // resolves to "AAEC", which decodes to bytes 0, 1, 2.
    ReadCase const cases[] = {
        { "no DOCTYPE, CRLF", prolog + "<plist version=\"1.0\">\r\n<string>a\r\nb</string>\r\n</plist>\r\n", "a\nb" },
        { "no plist element", "<dict><key>a</key><integer> 7 </integer></dict>", kit::Dictionary { { "a", 7 } } },
        { "byte-order mark", "\xEF\xBB\xBF<plist><true/></plist>", true },
        { "comments and CDATA", "<!-- c --><plist><!-- d --><string>x<![CDATA[<&>]]><!-- e -->y</string></plist>",
            "x<&>y" },
        { "references", "<plist><string>&#65;&#x4e2d;&quot;&apos;&#0;</string></plist>", std::string("A中\"'\0", 7) },
        { "internal subset", "<!DOCTYPE plist [ <!ENTITY x \">\"> ]><plist><false></false></plist>", false },
        { "hex integer", "<plist><integer>0x1F</integer></plist>", 31 },
        { "unsigned beyond int64", "<plist><integer>18446744073709551615</integer></plist>", 18446744073709551615.0 },
        { "spelled infinity", "<plist><real>-infinity</real></plist>", -std::numeric_limits<double>::infinity() },
        { "exponent", "<plist><real>1e3</real></plist>", 1000.0 },
        { "empty elements", "<plist><array><string/><data/><dict/></array></plist>",
            kit::Array { "", kit::Data {}, kit::Dictionary {} } },
        { "data with spaces", "<plist><data>\n\tAA\n\tEC\n</data></plist>", kit::Data { 0, 1, 2 } },
        { "data with CR line ends", "<plist><data>\r\nAA\r\nEC\r\n</data></plist>", kit::Data { 0, 1, 2 } },
        { "data with a reference", "<plist><data>AA&#x45;C</data></plist>", kit::Data { 0, 1, 2 } },
        { "data with CDATA and a comment", "<plist><data>A<!-- c -->A<![CDATA[EC]]></data></plist>",
            kit::Data { 0, 1, 2 } },
        { "a date counts as missing",
            "<plist><dict><key>d</key><date>2015-01-01T00:00:00Z</date><key>n</key><integer>1</integer></dict></plist>",
            kit::Dictionary { { "n", 1 } } },
        { "empty plist", "<plist version=\"1.0\"></plist>", Value() },
    };
    for (const auto& c : cases) {
        auto value = PropertyList::read(c.text);
        ASSERT_TRUE(value) << c.name;
        EXPECT_EQ(*value, c.expected) << c.name << ": " << value->description();
    }
}

TEST(PropertyList, DamagedXmlGivesNothing)
{
    // 100000 opening brackets, plain text that no form matches.
    std::string const deep = std::string(100000, '[');
    std::string deepXml;
    // 100000 nested array openings with no closings, which the reader must refuse.
    for (int i = 0; i < 100000; ++i)
        deepXml += "<array>";
    // Each entry is damaged at the document level: empty or unclosed input, misplaced keys or
    // text, numbers out of range or badly spelled, bad base64, unknown entities, invalid code
    // points, extra elements or trailing text.
    const std::string damaged[] = {
        "",
        "   ",
        "plain text",
        "<plist>",
        "<plist><string>open</plist>",
        "<plist><dict><key>a</key></dict></plist>",
        "<plist><dict><string>not a key</string><true/></dict></plist>",
        "<plist><dict><key>a</key><key>b</key></dict></plist>",
        "<plist><array></dict></plist>",
        "<plist><integer>12x</integer></plist>",
        "<plist><integer></integer></plist>",
        "<plist><integer>-</integer></plist>",
        "<plist><integer>99999999999999999999999</integer></plist>",
        "<plist><integer>-9223372036854775809</integer></plist>",
        "<plist><real>abc</real></plist>",
        "<plist><real>1e999</real></plist>",
        "<plist><real>0x1p3</real></plist>",
        "<plist><data>!!!!</data></plist>",
        "<plist><data>AAE</data></plist>",
        "<plist><data>A=AA</data></plist>",
        "<plist><data>AAAA<b/></data></plist>",
        "<plist><data>AAAA</string></plist>",
        "<plist><data>AA&bogus;AA</data></plist>",
        "<plist><data>AAAA",
        "<plist><true>yes</true></plist>",
        "<plist><string>&bogus;</string></plist>",
        "<plist><string>&#xD800;</string></plist>",
        "<plist><string>&#x110000;</string></plist>",
        "<plist><string>&amp</string></plist>",
        "<plist><string>a<b/>c</string></plist>",
        "<plist><unknown/></plist>",
        "<plist><array><key>a</key></array></plist>",
        "<plist><true/><true/></plist>",
        "<plist><true/></plist>trailing",
        "<plist><true/></plist><true/>",
        "<!-- unterminated <plist><true/></plist>",
        "<?xml unterminated <plist><true/></plist>",
        "<plist><string><![CDATA[open</string></plist>",
        "<plist><true/></ plist>",
        "<plist></true></plist>",
        deepXml,
        deep,
    };
    for (const auto& text : damaged)
        EXPECT_FALSE(PropertyList::read(text)) << text.substr(0, 80);
}

// Base64 that does not decode damages the whole list, unless the reader is told to read such a
// value as missing: then the rest of the list stands. Damage to the XML damages it either way.
TEST(PropertyList, UndecodableDataCanReadAsMissing)
{
    using BadData = PropertyList::BadData;
    // The same data text appears twice, once as a dictionary value and once as an array element,
    // so both places are checked.
    auto list = [](std::string_view data) {
        return "<plist><array><dict><key>Id</key><integer>3</integer><key>Picture</key><data>" + std::string(data)
            + "</data></dict><data>" + std::string(data) + "</data><string>next</string></array></plist>";
    };
    // When data is read as missing, the dictionary loses its "Picture" key and the array keeps a
    // null in the data's place.
    const Value rest(kit::Array { Value(kit::Dictionary { { "Id", 3 } }), Value(), Value("next") });
    // These fail as base64 but not as XML: five characters, padding in the middle, a non-ASCII
    // character, and a reference that resolves to a NUL byte.
    const char* undecodable[] = { "AAAAA", "AA=AAAAA",
        "AA\xC3\xA9"
        "AA",
        "AA&#0;AA" };
    for (const char* data : undecodable) {
        SCOPED_TRACE(data);
        EXPECT_FALSE(PropertyList::read(list(data)));
        EXPECT_EQ(PropertyList::read(list(data), BadData::ReadsAsMissing), rest);
    }
    // These break the XML itself, so the lenient mode cannot help.
    const char* damagedXml[] = { "AA&bogus;AA", "AAAA<b/>", "AAAA</string>", "AA&#xD800;AA" };
    for (const char* data : damagedXml)
        EXPECT_FALSE(PropertyList::read(list(data), BadData::ReadsAsMissing)) << data;
    // Cutting at 90 characters ends inside the closing dictionary tag, after "<data>AAAA</data>".
    EXPECT_FALSE(PropertyList::read(list("AAAA").substr(0, 90), BadData::ReadsAsMissing)) << "cut short";
    // Data that decodes reads the same in both modes.
    EXPECT_EQ(PropertyList::read(list("AAEC"), BadData::ReadsAsMissing), PropertyList::read(list("AAEC")));
}

// A hand-made binary property list: the objects after the header, then the offset table and the
// trailer, with one-byte offsets and references.
std::string binaryList(std::vector<std::string> const& objects, std::uint8_t top = 0, std::uint8_t referenceWidth = 1)
{
    // Each offset is one byte taken from the current length, so every object must start before
    // byte 256. The trailer holds six zero bytes, an offset width of 1 and the reference width,
    // then the object count, the top index and the table offset. Each of those three is eight
    // bytes whose high seven are zero.
    std::string out = "bplist00";
    std::string table;
    for (const auto& object : objects) {
        table += char(out.size());
        out += object;
    }
    std::size_t tableOffset = out.size();
    out += table;
    out += std::string(6, '\0') + char(1) + char(referenceWidth);
    out += std::string(7, '\0') + char(objects.size());
    out += std::string(7, '\0') + char(top);
    out += std::string(7, '\0') + char(tableOffset);
    return out;
}

TEST(PropertyList, ReadsBinaryObjectKinds)
{
    // Integers past int64 come back as reals, Latin-1 and UTF-16 text come back as UTF-8, and a
    // lone surrogate becomes U+FFFD. Sets read as arrays, UIDs read as CF$UID dictionaries, and
    // one object that is referenced twice appears twice. In "top not first", the top index 1 picks
    // the second object.
    ReadCase const cases[] = {
        { "one-byte integer", binaryList({ "\x10\xFF" }), 255 },
        { "eight-byte negative", binaryList({ std::string("\x13\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFE", 9) }), -2 },
        { "sixteen-byte unsigned",
            binaryList({ std::string("\x14\0\0\0\0\0\0\0\0\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF", 17) }),
            18446744073709551615.0 },
        { "sixteen-byte negative",
            binaryList({ std::string("\x14\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFD", 17) }),
            -3 },
        { "float", binaryList({ std::string("\x22\x3F\xC0\0\0", 5) }), 1.5 },
        { "Latin-1 text", binaryList({ "\x52\xE9t" }), "\xC3\xA9t" },
        { "UTF-16 text", binaryList({ std::string("\x63\x4E\x2D\xD8\x3D\xDE\x00", 7) }), "中\xF0\x9F\x98\x80" },
        { "lone surrogate", binaryList({ std::string("\x61\xD8\x3D", 3) }), "\xEF\xBF\xBD" },
        { "set as array", binaryList({ "\xC1\x01", "\x09" }), kit::Array { true } },
        { "null", binaryList({ std::string("\x00", 1) }), Value() },
        { "UID", binaryList({ "\x80\x05" }), kit::Dictionary { { "CF$UID", 5 } } },
        { "date counts as missing",
            binaryList(
                { "\xD2\x01\x02\x03\x04", "\x51k", "\x51n", std::string("\x33\0\0\0\0\0\0\0\0", 9), "\x10\x01" }),
            kit::Dictionary { { "n", 1 } } },
        { "shared object", binaryList({ "\xA2\x01\x01", "\x51s" }), kit::Array { "s", "s" } },
        { "long length", binaryList({ "\x5F\x10\x0F" + std::string(15, 'x') }), std::string(15, 'x') },
        { "top not first", binaryList({ "\x10\x01", "\x10\x02" }, 1), 2 },
    };
    for (const auto& c : cases) {
        auto value = PropertyList::read(c.text);
        ASSERT_TRUE(value) << c.name;
        EXPECT_EQ(*value, c.expected) << c.name << ": " << value->description();
    }
}

TEST(PropertyList, DamagedBinaryGivesNothing)
{
    // An array that holds itself twice, 40 deep: 2^40 objects if every reference were copied.
    std::vector<std::string> doubling;
    // Array i refers to object i+1 twice, and the last object closes the chain, so a reader that
    // copied every reference would build 2^40 values.
    for (int i = 0; i < 40; ++i)
        doubling.push_back(std::string("\xA2") + char(i + 1) + char(i + 1));
    doubling.push_back("\x09");

    // A well-formed list whose header is swapped below, so only the version differs.
    std::string valid = binaryList({ "\x10\x01" });
    ReadCase const cases[] = {
        { "header only", "bplist00", {} },
        { "cycle", binaryList({ std::string("\xA1\x00", 2) }), {} },
        { "longer cycle", binaryList({ "\xA1\x01", std::string("\xA1\x00", 2) }), {} },
        { "exponential sharing", binaryList(doubling), {} },
        { "reference out of range", binaryList({ "\xA1\x05" }), {} },
        { "top out of range", binaryList({ "\x09" }, 3), {} },
        { "count beyond the file", binaryList({ "\x5E" }), {} },
        { "integer beyond the objects", binaryList({ "\x13\x01" }), {} },
        { "seventeen-byte-plus integer", binaryList({ std::string("\x15", 1) + std::string(32, '\0') }), {} },
        { "sixteen-byte out of range", binaryList({ std::string("\x14\0\0\0\0\0\0\0\x01", 9) + std::string(8, '\0') }),
            {} },
        { "unknown marker", binaryList({ "\x70" }), {} },
        { "fill byte", binaryList({ "\x0F" }), {} },
        { "one-byte real", binaryList({ "\x20\x01" }), {} },
        { "dictionary key not text", binaryList({ "\xD1\x01\x01", "\x10\x01" }), {} },
        { "reference width zero", binaryList({ std::string("\xA1\x00", 2) }, 0, 0), {} },
        { "UID of nine bytes", binaryList({ std::string("\x88", 1) + std::string(9, '\x01') }), {} },
        { "length marker not an integer", binaryList({ "\x5F\x51x" }), {} },
        { "other version", "bplist01" + valid.substr(8), {} },
    };
    for (const auto& c : cases)
        EXPECT_FALSE(PropertyList::read(c.text)) << c.name;

    // A deep chain of arrays, each holding the next, is refused before it can exhaust the stack.
    std::string chain = "bplist00";
    // With 100000 objects, offsets and references no longer fit in one byte, so this list uses
    // four-byte big-endian ones throughout.
    std::string table;
    const int depth = 100000;
    for (int i = 0; i < depth; ++i) {
        std::uint32_t at = std::uint32_t(chain.size());
        for (int shift = 24; shift >= 0; shift -= 8)
            table += char(at >> shift);
        // Each array holds one reference to the next object, and the last one is an empty array.
        chain += i + 1 < depth
            ? std::string("\xA1") + char((i + 1) >> 24) + char((i + 1) >> 16) + char((i + 1) >> 8) + char(i + 1)
            : "\xA0";
    }
    std::uint32_t tableOffset = std::uint32_t(chain.size());
    // The trailer gives an offset width and a reference width of 4, followed by the count, top and
    // table offset as eight big-endian bytes each.
    chain += table + std::string(6, '\0') + char(4) + char(4);
    for (std::uint64_t field : { std::uint64_t(depth), std::uint64_t(0), std::uint64_t(tableOffset) })
        for (int shift = 56; shift >= 0; shift -= 8)
            chain += char(field >> shift);
    EXPECT_FALSE(PropertyList::read(chain));
}

TEST(PropertyList, EveryTruncationAndByteFlipIsSurvived)
{
    Value value(kit::Dictionary { { "list", kit::Array { 1, -1, 2.5, "中", "a", kit::Data { 1, 2 }, true } },
        { "n", std::numeric_limits<std::int64_t>::min() } });
    for (const Form& form : forms) {
        // The written bytes are reused for every truncation and every flipped copy below.
        std::string bytes = form.write(value);
        // Cutting only the closing line end leaves a whole document.
        for (std::size_t length = 0; length + 1 < bytes.size(); ++length)
            EXPECT_FALSE(PropertyList::read(bytes.substr(0, length))) << form.name << " cut at " << length;
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            // Each byte is damaged three ways: its lowest bit, its highest bit and all of its bits
            // flipped.
            for (std::uint8_t flip : { 0x01, 0x80, 0xFF }) {
                std::string damaged = bytes;
                damaged[i] = char(damaged[i] ^ flip);
                (void)PropertyList::read(damaged); // anything but a crash
            }
        }
    }
}

} // namespace
