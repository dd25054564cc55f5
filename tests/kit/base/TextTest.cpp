/*
 * Table-driven checks of the Text helpers: counting and cutting UTF-8 in UTF-16 code units,
 * validating UTF-8, decoding bytes in a declared charset, pulling the charset out of a
 * Content-Type value, and printf-style formatting. Each row carries its input and its expected
 * result, and a failure prints the input.
 */
#include "kit/base/Text.h"

#include <gtest/gtest.h>

using kit::Text;

TEST(TextTest, CountsUtf16CodeUnits)
{
    struct Case {
        std::string text;
        std::size_t units;
    };
    // A character outside the Basic Multilingual Plane counts 2 units, so "a😀b𠀀" is 1 + 2 + 1 + 2
    // = 6. The NUL counts because that string is built with an explicit length of 3.
    const Case cases[] = {
        { "", 0 },
        { "http://cloud.nv.local", 21 },
        { "中文", 2 },
        { "é", 1 },
        { "😀", 2 },
        { "a😀b𠀀", 6 },
        { "\xff\xfe", 2 }, // stray bytes count one each
        { "\xe4\xb8", 2 }, // a cut-off character too
        { std::string("a\0b", 3), 3 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(Text::utf16Length(c.text), c.units) << c.text;
}

TEST(TextTest, PrefixInUtf16UnitsNeverSplitsACharacter)
{
    struct Case {
        const char* text;
        std::size_t units;
        const char* prefix;
    };
    // A prefix stops before any character that would cross the limit. With 2 units, "a😀b" gives
    // only "a", because the emoji needs units 2 and 3. A limit past the end returns the whole
    // text.
    const Case cases[] = {
        { "http://cloud.nv.local/v/1.mp4", 21, "http://cloud.nv.local" },
        { "abc", 10, "abc" },
        { "abc", 0, "" },
        { "中文字", 2, "中文" },
        { "a😀b", 2, "a" },
        { "a😀b", 3, "a😀" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(Text::utf16Prefix(c.text, c.units), c.prefix) << c.text << " " << c.units;
}

TEST(TextTest, ValidatesUtf8)
{
    struct Case {
        const char* bytes;
        bool valid;
    };
    // Valid means well-formed UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF, and
    // no sequence cut off at the end.
    const Case cases[] = {
        { "", true },
        { "plain", true },
        { "中文 😀 é", true },
        { "\xf4\x8f\xbf\xbf", true },  // U+10FFFF
        { "\xef\xbf\xbd", true },      // U+FFFD itself
        { "\xc3\x28", false },         // bad continuation
        { "\xc0\xaf", false },         // overlong
        { "\xe0\x80\xaf", false },     // overlong
        { "\xed\xa0\x80", false },     // surrogate
        { "\xf4\x90\x80\x80", false }, // above U+10FFFF
        { "\xe4\xb8", false },         // cut off
        { "\x80", false },
    };
    for (const auto& c : cases)
        EXPECT_EQ(Text::isValidUtf8(c.bytes), c.valid) << c.bytes;
}

TEST(TextTest, DecodesDeclaredCharsets)
{
    struct Case {
        const char* charset;
        std::string bytes;
        std::optional<std::string> text;
    };
    // Charset names match regardless of case or surrounding quotes. An empty or unknown name
    // treats the bytes as UTF-8: valid input passes through, and invalid input gives nullopt.
    // Bytes the named charset cannot decode also give nullopt, not replacement characters.
    const Case cases[] = {
        { "gbk", "\xd6\xd0\xce\xc4\xb2\xe2\xca\xd4", "中文测试" },
        { "GB2312", "\xd6\xd0", "中" },
        { "gb2312", "\xe9\x46", "镕" }, // outside GB2312, as pages labelled so often are
        { "GB18030", "\x95\x32\x82\x36", "𠀀" },
        { "Big5", "\xa4\xa4\xa4\xe5\xb4\xfa\xb8\xd5", "中文測試" },
        { "ISO-8859-1", "caf\xe9", "café" },
        { "\"utf-8\"", "中文", "中文" },
        { "", "中文", "中文" },
        { "no-such-charset", "中文", "中文" },
        { "gbk", "\xff\x41", std::nullopt },
        { "gbk", "ab\xd6", std::nullopt },
        { "big5", "\xa4", std::nullopt },
        { "utf-8", "\xd6\xd0", std::nullopt },
        { "no-such-charset", "\xd6\xd0", std::nullopt },
    };
    for (const auto& c : cases)
        EXPECT_EQ(Text::decode(c.bytes, c.charset), c.text) << c.charset << ": " << c.bytes;
}

TEST(TextTest, DecodesLongBodies)
{
    std::string gbk;
    std::string utf8;
    // 5000 two-byte characters, each followed by "x", make a 15000-byte body, which must decode to
    // the UTF-8 built alongside it.
    for (int i = 0; i < 5000; ++i) {
        gbk += "\xd6\xd0x";
        utf8 += "中x";
    }
    EXPECT_EQ(Text::decode(gbk, "gbk"), utf8);
}

TEST(TextTest, FindsTheCharsetOfAContentType)
{
    struct Case {
        const char* contentType;
        const char* charset;
    };
    // The parameter name matches in any case. Spaces around "=" and quotes are stripped, and the
    // value is lowercased. A bare "charset" or a name that only ends in "charset" gives an empty
    // result.
    const Case cases[] = {
        { "text/html; charset=gbk", "gbk" },
        { "text/html;charset=GB2312", "gb2312" },
        { "text/plain; format=flowed; Charset = \"UTF-8\" ", "utf-8" },
        { "text/html", "" },
        { "", "" },
        { "text/html; charset", "" },
        { "text/html; xcharset=big5", "" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(Text::charsetFromContentType(c.contentType), c.charset) << c.contentType;
}

TEST(TextTest, Formats)
{
    EXPECT_EQ(Text::format("%d~%d", 21, 40), "21~40");
    EXPECT_EQ(Text::format("%s/NurriVideo%s", "http://h", "/a"), "http://h/NurriVideo/a");
    EXPECT_EQ(Text::format("%02x", 10), "0a");
    // A 1000-character result must come back whole.
    EXPECT_EQ(Text::format("%s", std::string(1000, 'x').c_str()).size(), 1000u);
}
