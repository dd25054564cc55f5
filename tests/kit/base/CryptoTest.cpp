/*
 * Tests the crypto helpers: Md5 digests of text, which stop at the first NUL, and of raw bytes;
 * strict Base64 decoding and padded encoding; DES in CBC mode against fixed vectors; and the form
 * of generated UUIDs. Each test walks a table of cases and names the failing input in its message.
 * The DES tests share the Key and Iv constants below.
 */
#include "kit/base/Crypto.h"

#include <gtest/gtest.h>
#include <regex>
#include <set>
#include <string>

using kit::Base64;
using kit::DesCbc;
using kit::Md5;

namespace {

// Builds a string from byte values, so cipher texts holding zero bytes or bytes above 0x7f can be
// written as plain lists.
std::string bytes(std::initializer_list<unsigned char> list)
{
    return std::string(list.begin(), list.end());
}

// Key and Iv are eight bytes each, the length DES takes; FailsCleanly shows a seven-byte key and a
// nine-byte IV refused.
const std::string Key = "nurrivid";
const std::string Iv = "12345678";

} // namespace

TEST(Md5Test, DigestsTheTextUpToTheFirstNul)
{
    struct Case {
        std::string text;
        const char* hex;
    };
    // The last two texts are built with an explicit length so the NUL stays inside the string;
    // they expect the same digests as "a" and "" do, which shows Md5::hex stops at the first NUL.
    const Case cases[] = {
        { "", "d41d8cd98f00b204e9800998ecf8427e" },
        { "a", "0cc175b9c0f1b6a831c399e269772661" },
        { "getHomeAd421", "851d1eafada09472d21d23aa5dfc1a67" },
        { std::string("a\0bc", 4), "0cc175b9c0f1b6a831c399e269772661" },
        { std::string("\0a", 2), "d41d8cd98f00b204e9800998ecf8427e" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(Md5::hex(c.text), c.hex) << c.text;
}

TEST(Md5Test, DigestsBinaryBytesWhole)
{
    // Unlike Md5::hex, hexOfBytes digests the whole span, NUL included: all four bytes of this
    // array count.
    const std::uint8_t bytes[] = { 'a', 0, 'b', 'c' };
    const std::uint8_t other[] = { 'a', 0, 'x', 'y' };
    EXPECT_EQ(Md5::hexOfBytes({}), "d41d8cd98f00b204e9800998ecf8427e");
    // Only the first byte, 'a', so the digest matches the one Md5::hex gives for "a".
    EXPECT_EQ(Md5::hexOfBytes(std::span(bytes, 1)), "0cc175b9c0f1b6a831c399e269772661");
    // The two arrays differ only after the NUL, so different digests prove the bytes past it are
    // digested.
    EXPECT_NE(Md5::hexOfBytes(bytes), Md5::hexOfBytes(other));
    EXPECT_NE(Md5::hexOfBytes(bytes), Md5::hexOfBytes(std::span(bytes, 1)));
}

TEST(Base64Test, DecodesStrictly)
{
    struct Case {
        const char* text;
        std::optional<std::string> bytes;
    };
    // The cases set the decoder's rules: whitespace is skipped anywhere, even between padding
    // signs ("YQ= ="); missing or partial padding ("YQ", "YQ=") is refused; padding is only
    // allowed at the very end ("YQ==YWJj"); the URL-safe signs "-" and "_", control bytes and
    // non-ASCII bytes are refused; and what is left after whitespace must come in whole groups of
    // four ("YWJjYWJ" fails).
    const Case cases[] = {
        { "", "" },
        { "bnVycml2aWQ=", "nurrivid" },
        { "MTIzNDU2Nzg=", "12345678" },
        { "YQ==", "a" },
        { "YWI=", "ab" },
        { "YWJj", "abc" },
        { " YW\r\nJj\t", "abc" },
        { "YQ= =", "a" },
        { "YQ", std::nullopt },
        { "YQ=", std::nullopt },
        { "Y===", std::nullopt },
        { "=YQ=", std::nullopt },
        { "YQ==YWJj", std::nullopt },
        { "YW=j", std::nullopt },
        { "YWJj-_==", std::nullopt },
        { "YWJj\x01", std::nullopt },
        { "YWJ\xc3\xa9", std::nullopt },
        { "YWJjYWJj", "abcabc" },
        { "YWJjYQ==YWJj", std::nullopt },
        { "YWJjYWJ", std::nullopt },
        { "YWJj=", std::nullopt },
        { "YWJjYW\nJj", "abcabc" },
        { "YWJjY!Jj", std::nullopt },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Base64::decode(c.text), c.bytes) << '"' << c.text << '"';
        // Onto bytes already there, as a property list's data is read.
        std::vector<std::uint8_t> onto { 7 };
        // decodeAppending reports success as a bool that must agree with whether decode gives a
        // value.
        EXPECT_EQ(Base64::decodeAppending(c.text, onto), c.bytes.has_value()) << '"' << c.text << '"';
        // Only a successful decode has its appended bytes checked; after a failure the contents of
        // onto are not checked.
        if (c.bytes) {
            EXPECT_EQ(std::string(onto.begin() + 1, onto.end()), *c.bytes) << '"' << c.text << '"';
        }
    }
}

TEST(Base64Test, EncodesWithPaddingAndRoundTripsEveryByte)
{
    EXPECT_EQ(Base64::encode(""), "");
    EXPECT_EQ(Base64::encode("a"), "YQ==");
    EXPECT_EQ(Base64::encode("ab"), "YWI=");
    EXPECT_EQ(Base64::encode("nurrivid"), "bnVycml2aWQ=");
    std::string all;
    // all holds each byte value 0 to 255 once, in order.
    for (int i = 0; i < 256; ++i)
        all += static_cast<char>(i);
    // 254, 255 and 256 leave remainders 2, 0 and 1 when divided by 3, so the encoder is
    // round-tripped with one padding sign, none and two.
    for (std::size_t length : { 254u, 255u, 256u })
        EXPECT_EQ(Base64::decode(Base64::encode(all.substr(0, length))), all.substr(0, length));
    // Longer than the decoder's blocks, with and without line breaks.
    std::string many;
    // Twenty copies make 5120 bytes; the lengths 5120, 5119 and 5118 below again leave remainders
    // 2, 1 and 0 after division by 3.
    for (int round = 0; round < 20; ++round)
        many += all;
    for (std::size_t length : { many.size(), many.size() - 1, many.size() - 2 }) {
        const std::string text = Base64::encode(many.substr(0, length));
        EXPECT_EQ(Base64::decode(text), many.substr(0, length));
        std::string wrapped; // lines of 76 characters, as MIME writes them
        // Each step appends up to 76 characters, and append clamps at the end so the last line may
        // be shorter; a newline goes before every line but the first.
        for (std::size_t at = 0; at < text.size(); at += 76)
            wrapped.append(at == 0 ? "" : "\n").append(text, at, 76);
        EXPECT_EQ(Base64::decode(wrapped), many.substr(0, length));
    }
}

TEST(DesCbcTest, MatchesKnownVectors)
{
    // Cipher texts from the openssl command line tool (des-cbc, legacy provider).
    struct Case {
        std::string plain;
        std::string cipher;
    };
    // The cipher lengths show padding that always adds at least one byte: empty text gives one
    // 8-byte block, 8 bytes give 16, and the 22-byte JSON text gives 24.
    const Case cases[] = {
        { "", bytes({ 0x6f, 0xb0, 0xe1, 0xcd, 0x0d, 0x95, 0xb2, 0x4a }) },
        { "ABCDEFGH",
            bytes({ 0x11, 0x1e, 0x3a, 0xd8, 0x5c, 0x14, 0x9e, 0xbb, 0x18, 0xb7, 0x41, 0x6e, 0xf1, 0x06, 0xc8, 0xd8 }) },
        { "{\"code\":1,\"msg\":\"好\"}",
            bytes({ 0xfa, 0xf2, 0xf0, 0xf6, 0x9f, 0x54, 0x57, 0xcc, 0x2d, 0x0c, 0xe8, 0x64, 0x4c, 0xfb, 0xa0, 0x85,
                0xf0, 0x8a, 0xda, 0xd2, 0xe4, 0x7e, 0x56, 0x23 }) },
    };
    for (const auto& c : cases) {
        // Both directions are checked per case, so a vector that only decrypts or only encrypts
        // correctly still fails.
        EXPECT_EQ(DesCbc::encrypt(c.plain, Key, Iv), c.cipher) << c.plain;
        EXPECT_EQ(DesCbc::decrypt(c.cipher, Key, Iv), c.plain) << c.plain;
    }
    // The third cipher text again, this time arriving as Base64, decoded first and then decrypted.
    auto cipher = Base64::decode("+vLw9p9UV8wtDOhkTPughfCK2tLkflYj");
    ASSERT_TRUE(cipher);
    EXPECT_EQ(DesCbc::decrypt(*cipher, Key, Iv), "{\"code\":1,\"msg\":\"好\"}");
}

TEST(DesCbcTest, FailsCleanly)
{
    // The first 8-byte block of the "ABCDEFGH" cipher text: a whole block, used where only the key
    // or IV is at fault.
    const std::string good = bytes({ 0x11, 0x1e, 0x3a, 0xd8, 0x5c, 0x14, 0x9e, 0xbb });
    struct Case {
        const char* what;
        std::string cipher;
        std::string key;
        std::string iv;
    };
    // Each case fails for one reason: empty input has no block to hold padding; 7 and 9 bytes are
    // not whole blocks; two blocks decrypt to bad padding, as their labels say; and the key or IV
    // is not eight bytes.
    const Case cases[] = {
        { "empty", "", Key, Iv },
        { "not a multiple of 8", good.substr(0, 7), Key, Iv },
        { "not a multiple of 8, longer", good + "x", Key, Iv },
        { "padding byte zero", bytes({ 0x90, 0xa9, 0xd0, 0xad, 0x31, 0xd5, 0xfc, 0x7f }), Key, Iv },
        { "padding bytes differ", bytes({ 0x2a, 0x8b, 0x05, 0x13, 0x00, 0xe8, 0x9d, 0x26 }), Key, Iv },
        { "short key", good, "nurrivi", Iv },
        { "long iv", good, Key, "123456789" },
    };
    for (const auto& c : cases)
        EXPECT_FALSE(DesCbc::decrypt(c.cipher, c.key, c.iv)) << c.what;
    // encrypt checks the key length too and returns no value for a five-byte key.
    EXPECT_FALSE(DesCbc::encrypt("x", "short", Iv));
}

TEST(UuidTest, IsRandomVersionFourInUpperCase)
{
    // regex_match must cover the whole string: upper-case hex only, a 4 opening the third group
    // (version four) and 8, 9, A or B opening the fourth.
    const std::regex form("[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}");
    std::set<std::string> seen;
    for (int i = 0; i < 16; ++i) {
        auto uuid = kit::Uuid::generate();
        EXPECT_TRUE(std::regex_match(uuid, form)) << uuid;
        seen.insert(uuid);
    }
    // Sixteen distinct values are expected; any repeat would shrink the set.
    EXPECT_EQ(seen.size(), 16u);
}
