/*
 * Checks KSBNetdata's form builders. Each builder returns a Parameters map of the common keys, its
 * own keys and a Sign. The Sign is the MD5 of the method, the user and the system joined with no
 * separator. everyBuilder lists every builder together with the keys it should add, and the first
 * test merges those beneath the common ones. The other tests cover the registration form, an empty
 * user and the digest function itself.
 */
#include "ApiTestHome.h"
#include "src/api/KSBNetdata.h"
#include "src/api/NSStringKSB.h"

#include <functional>

namespace {

using Parameters = KSBNetdata::Parameters;

class KSBNetdataTest : public ApiTestHome { };

struct BuilderCase {
    const char* method;
    std::function<Parameters()> build;
    // The operation's own keys; the common keys come on top.
    Parameters ownKeys;
};

// Every builder, called with the user "u7" and the system "1".
std::vector<BuilderCase> everyBuilder()
{
    // Two entries share the method getClass (ClassWithUid and TVLiveWithUid), so their forms are
    // expected to be identical.
    return {
        { "suggestSearch", [] { return KSBNetdata::suggestSearchWithUid("u7", "火", "1", "1"); },
            { { "Key", "火" }, { "Page", "1" } } },
        { "search", [] { return KSBNetdata::serachWithUid("u7", "k", "0", "0", "1", "3"); },
            { { "Key", "k" }, { "Type", "0" }, { "VideoType", "0" }, { "Page", "3" } } },
        { "getHotSearch", [] { return KSBNetdata::HotSerachWithUid("u7", "1"); }, {} },
        { "getCollectedVideo", [] { return KSBNetdata::CollectedVideoWithUid("u7", "1", "2"); }, { { "Page", "2" } } },
        { "getScoreCollect", [] { return KSBNetdata::getScoreCollectWithUid("u7", "11,12", "2,3", "0", "1"); },
            { { "VideoId", "11,12" }, { "ThirdType", "2,3" }, { "Type", "0" } } },
        { "getAdList", [] { return KSBNetdata::SpreadWithUid("u7", "1"); }, {} },
        { "getHomeAd", [] { return KSBNetdata::HomeAdWithUid("u7", "1"); }, {} },
        { "getHomeType", [] { return KSBNetdata::HomeTypeWithUid("u7", "1"); }, {} },
        { "getMoreVideo", [] { return KSBNetdata::MoreVideoWithUid("u7", "5", "1", "1"); },
            { { "Type", "5" }, { "Page", "1" } } },
        { "getVideoDetail", [] { return KSBNetdata::VoideoDetailWithUid("u7", "88", "2", "1"); },
            { { "Id", "88" }, { "Type", "2" } } },
        { "isCollect", [] { return KSBNetdata::getIsCollectedWithUid("u7", "88", "2", "1"); },
            { { "Id", "88" }, { "ThirdType", "2" } } },
        { "getFirstChildType", [] { return KSBNetdata::FirstChildType("u7", "4", "1"); }, { { "ParentId", "4" } } },
        { "getVideoList", [] { return KSBNetdata::VideoList("u7", "1", "9", "2", "31", "1"); },
            { { "Page", "1" }, { "VideoType", "9" }, { "Order", "2" }, { "YearId", "31" } } },
        { "getClass", [] { return KSBNetdata::ClassWithUid("u7", "1"); }, {} },
        { "getNotice", [] { return KSBNetdata::NoticeWithUid("u7", "1"); }, {} },
        { "getThirdVideoRequest",
            [] { return KSBNetdata::ThirdVideoRequestWithUid("u7", "1024", "http://a/b", "", "", "1"); },
            { { "Id", "1024" }, { "Url", "http://a/b" }, { "Step", "" }, { "Data", "" } } },
        { "parseVideoUrl", [] { return KSBNetdata::parseVideoUrlWithUid("u7", "1024", "http://a/b", "1", "<html>"); },
            { { "Id", "1024" }, { "Url", "http://a/b" }, { "Data", "<html>" } } },
        { "getIntersection", [] { return KSBNetdata::IntersectionWithUid("u7", "6", "1"); }, { { "Id", "6" } } },
        { "getYearList", [] { return KSBNetdata::YearListWithUid("u7", "1"); }, {} },
        { "getClass", [] { return KSBNetdata::TVLiveWithUid("u7", "1"); }, {} },
        { "getZhiBoList", [] { return KSBNetdata::TVLiveListWithUid("u7", "3", "1"); }, { { "Id", "3" } } },
        { "getZhiBoDetail", [] { return KSBNetdata::TVLivePlayWithUid("u7", "30", "1"); }, { { "Id", "30" } } },
    };
}

TEST_F(KSBNetdataTest, EveryBuilderCarriesTheCommonKeysItsOwnKeysAndTheSignature)
{
    for (const BuilderCase& c : everyBuilder()) {
        // The common keys, then the builder's own beside them (a common key wins).
        Parameters expected { { "Method", c.method }, { "Platform", "ios" }, { "Version", "13" },
            { "Package", kit::Settings::shared().packageName() }, { "Uid", "u7" }, { "System", "1" },
            { "Sign", NSStringKSB::md5(std::string(c.method) + "u71") } };
        // A copy, because merge takes the keys it moves out of its argument.
        Parameters own = c.ownKeys;
        // std::map::merge moves only keys that expected lacks, so a builder key clashing with a
        // common one leaves the common value expected.
        expected.merge(own);
        EXPECT_EQ(c.build(), expected) << c.method;
    }
}

TEST_F(KSBNetdataTest, SignatureJoinsMethodUserAndSystem)
{
    // The registration form carries Device instead of Uid, and the device takes the user's place
    // in the sign: "getUid" + "8E1F-DEV" + "1".
    const Parameters registration = KSBNetdata::userWithDevice("8E1F-DEV", "1");
    EXPECT_FALSE(registration.contains("Uid"));
    EXPECT_EQ(registration.at("Device"), "8E1F-DEV");
    EXPECT_EQ(registration.at("Sign"), NSStringKSB::md5("getUid8E1F-DEV1"));

    // An empty user still sends an empty Uid key and adds nothing to the sign, which gives
    // md5("getHomeAd1").
    const Parameters beforeRegistration = KSBNetdata::HomeAdWithUid("", "1");
    EXPECT_EQ(beforeRegistration.at("Uid"), "");
    EXPECT_EQ(beforeRegistration.at("Sign"), NSStringKSB::md5("getHomeAd1"));

    EXPECT_EQ(KSBNetdata::HomeAdWithUid("42", "1").at("Sign"), NSStringKSB::md5("getHomeAd421"));
}

TEST_F(KSBNetdataTest, Md5IsLowerCaseHexOfTheBytesBeforeAnyNul)
{
    struct Case {
        std::string text;
        const char* digest;
    };
    // The third text is seven bytes with a NUL at index 3, and its digest is expected to match
    // "abc", so md5 stops at the first NUL; the fourth hashes the UTF-8 bytes.
    const Case cases[] = {
        { "", "d41d8cd98f00b204e9800998ecf8427e" },
        { "abc", "900150983cd24fb0d6963f7d28e17f72" },
        { std::string("abc\0def", 7), "900150983cd24fb0d6963f7d28e17f72" },
        { "中文", "a7bac2239fcdcb3a067903d8077c4a07" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(NSStringKSB::md5(c.text), c.digest) << c.text;
}

} // namespace
