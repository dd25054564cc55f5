/*
 * Tests how a reply body becomes an outcome. ReplyEnvelope::judge takes the optional body text and
 * undoes encryptedReply's Base64 and cipher. It then parses a JSON object and decides by IsPost,
 * giving the reply when it is true and the Error text, if that is a string, when it is false. Any
 * failure on the way gives false with no error. Other tests pin down what NSStringKSB::decrypt
 * returns and what KSBNetInterface::dictionaryWithJsonString accepts.
 */
#include "ApiTestHome.h"
#include "src/api/KSBNetInterface.h"
#include "src/api/NSStringKSB.h"
#include "src/api/ReplyEnvelope.h"

namespace {

class ReplyEnvelopeTest : public ApiTestHome { };

// Puts a space and tab after every 8th character and CR LF after every 16th (index 7 gets " \t",
// index 15 "\r\n"), then wraps the whole in newlines, so judge must skip white space anywhere in
// the Base64.
std::string withWhiteSpace(const std::string& base64)
{
    std::string spaced;
    for (std::size_t i = 0; i < base64.size(); ++i) {
        spaced += base64[i];
        if (i % 8 == 7)
            spaced += (i % 16 == 15) ? "\r\n" : " \t";
    }
    return "\n" + spaced + "\n";
}

TEST_F(ReplyEnvelopeTest, IsPostDecidesByTheBooleanRule)
{
    struct Case {
        const char* isPostMember; // empty: no member at all
        bool expected;
    };
    // Non-zero numbers, true, and strings such as " +0001", "yes" and "True" count as carried out;
    // zero, "0", "00", false, null, an array and a missing member do not.
    const Case cases[] = {
        { R"("IsPost":1,)", true },
        { R"("IsPost":"1",)", true },
        { R"("IsPost":true,)", true },
        { R"("IsPost":" +0001",)", true },
        { R"("IsPost":"yes",)", true },
        { R"("IsPost":"True",)", true },
        { R"("IsPost":0,)", false },
        { R"("IsPost":"0",)", false },
        { R"("IsPost":"00",)", false },
        { R"("IsPost":false,)", false },
        { R"("IsPost":null,)", false },
        { R"("IsPost":[1],)", false },
        { "", false },
    };
    for (const Case& c : cases) {
        // Every body carries the same Error and Data, so cases differ only in IsPost; each member
        // text ends in a comma, so the empty one still leaves valid JSON.
        const std::string plain = std::string("{") + c.isPostMember + R"("Error":"出错了","Data":{"a":1}})";
        ReplyEnvelope::Outcome outcome = ReplyEnvelope::judge(encryptedReply(plain));
        EXPECT_EQ(outcome.isPost, c.expected) << plain;
        if (c.expected) {
            EXPECT_EQ(outcome.reply.at({ "Data", "a" }), kit::Value(1));
            EXPECT_FALSE(outcome.error.has_value());
        } else {
            // A failed outcome drops the reply even though Data was present.
            EXPECT_TRUE(outcome.reply.isNull());
            EXPECT_EQ(outcome.error, std::optional<std::string>("出错了")) << plain;
        }
    }
}

TEST_F(ReplyEnvelopeTest, FailuresCarryTheServersTextOrNothing)
{
    const std::string validPlain = R"({"IsPost":true,"Data":null})";
    const std::string valid = encryptedReply(validPlain);
    // Decoding encryptedReply's Base64 gives the raw cipher text, and dropping one byte makes its
    // length no multiple of 8.
    std::string shortCipher = *kit::Base64::decode(valid);
    shortCipher.pop_back();
    std::string tamperedCipher = *kit::Base64::decode(valid);
    // Flipping bits in the last byte changes the decrypted padding, which must then be rejected.
    tamperedCipher.back() ^= 0x5A;

    struct Case {
        const char* name;
        std::optional<std::string> body;
        bool isPost;
        std::optional<std::string> error;
    };
    // Cutting at the first '=' removes the Base64 padding, which judge refuses; the nullopt body
    // stands for a body that could not be decoded in its charset.
    const Case cases[] = {
        { "white space between Base64 groups", withWhiteSpace(valid), true, std::nullopt },
        { "false without Error", encryptedReply(R"({"IsPost":false})"), false, std::nullopt },
        { "Error not a text", encryptedReply(R"({"IsPost":0,"Error":404})"), false, std::nullopt },
        { "Base64 without padding", valid.substr(0, valid.find('=')), false, std::nullopt },
        { "character outside Base64", "*" + valid, false, std::nullopt },
        { "cipher text not a multiple of 8", kit::Base64::encode(shortCipher), false, std::nullopt },
        { "wrong padding", kit::Base64::encode(tamperedCipher), false, std::nullopt },
        { "empty body", std::string(), false, std::nullopt },
        { "plain text not UTF-8", encryptedReply("{\"IsPost\":1,\"Error\":\"\xff\xfe\"}"), false, std::nullopt },
        { "JSON array", encryptedReply(R"([{"IsPost":true}])"), false, std::nullopt },
        { "JSON text", encryptedReply(R"("IsPost")"), false, std::nullopt },
        { "not JSON", encryptedReply("IsPost=1"), false, std::nullopt },
        { "body not decodable in its charset", std::nullopt, false, std::nullopt },
    };
    for (const Case& c : cases) {
        ReplyEnvelope::Outcome outcome = ReplyEnvelope::judge(c.body);
        EXPECT_EQ(outcome.isPost, c.isPost) << c.name;
        EXPECT_EQ(outcome.error, c.error) << c.name;
    }
}

TEST_F(ReplyEnvelopeTest, DecryptGivesEmptyTextOnCipherFailuresAndNothingForBadUtf8)
{
    // Base64 and cipher failures give an empty string, while plain text that is not UTF-8 (C3 28)
    // gives nullopt, so callers can tell the two apart.
    EXPECT_EQ(NSStringKSB::decrypt("not base64!"), std::optional<std::string>(""));
    // Seven bytes, one short of a multiple of 8.
    EXPECT_EQ(NSStringKSB::decrypt(kit::Base64::encode("1234567")), std::optional<std::string>(""));
    EXPECT_EQ(NSStringKSB::decrypt(encryptedReply("\xc3\x28")), std::nullopt);
    EXPECT_EQ(NSStringKSB::decrypt(encryptedReply("电视")), std::optional<std::string>("电视"));
}

TEST_F(ReplyEnvelopeTest, DictionaryWithJsonStringTakesObjectsOnly)
{
    // Absent text, a JSON array and a broken object all give nothing; only an object comes back.
    EXPECT_FALSE(KSBNetInterface::dictionaryWithJsonString(std::nullopt));
    EXPECT_FALSE(KSBNetInterface::dictionaryWithJsonString("[]"));
    EXPECT_FALSE(KSBNetInterface::dictionaryWithJsonString("{"));
    auto object = KSBNetInterface::dictionaryWithJsonString(R"({"Data":{"data":[1,"2"]}})");
    ASSERT_TRUE(object);
    object->set("added", true); // replies are changed in place by their callers
    EXPECT_EQ(object->at({ "Data", "data" })[1], kit::Value("2"));
}

} // namespace
