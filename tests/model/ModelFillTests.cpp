/*
 * Tests how the video model classes fill their fields from parsed JSON values. Each case builds a
 * model through its static factory or its setData method, then checks the accessors. They cover
 * how CanSave reads as a boolean, that values keep the kind they were parsed with while unexpected
 * kinds become null, that refilling replaces values but keeps nested record objects, how lists
 * grow, and that a filled record comes back unchanged from a property list.
 */
#include "kit/base/Json.h"
#include "kit/base/PropertyList.h"
#include "src/model/KSBHomeVideoModel.h"
#include "src/model/KSBVideoDetailModel.h"
#include "src/model/KSBVideoInfoModel.h"

#include <gtest/gtest.h>

namespace {

// A parse failure is recorded as a non-fatal failure that names the text, and a default Value is
// returned, so the case goes on and later checks show what a null input does.
kit::Value json(std::string_view text)
{
    auto parsed = kit::Json::parse(text);
    EXPECT_TRUE(parsed.has_value()) << text;
    return parsed.value_or(kit::Value {});
}

TEST(ModelFill, CanSaveFollowsTheBooleanRule)
{
    struct Case {
        const char* object;
        bool expected;
    };
    // The expected results in this table show the rule. Strings that read as zero ("0", "00") or
    // are "false" count as false, as do a missing key, null and an array. Strings such as " +0001"
    // and "yes", any nonzero number and true count as true.
    const Case cases[] = {
        { R"({"CanSave":"0"})", false },
        { R"({"CanSave":0})", false },
        { R"({"CanSave":false})", false },
        { R"({})", false },
        { R"({"CanSave":null})", false },
        { R"({"CanSave":"false"})", false },
        { R"({"CanSave":"00"})", false },
        { R"({"CanSave":[1]})", false },
        { R"({"CanSave":"1"})", true },
        { R"({"CanSave":1})", true },
        { R"({"CanSave":true})", true },
        { R"({"CanSave":"true"})", true },
        { R"({"CanSave":" +0001"})", true },
        { R"({"CanSave":"yes"})", true },
        { R"({"CanSave":2.5})", true },
    };
    for (const Case& c : cases) {
        // The same object goes through both the info model's factory and the detail model's fill,
        // so the two must agree on every row.
        auto video = KSBVideoInfoModel::initWithDict(json(c.object));
        EXPECT_EQ(video->CanSave(), c.expected) << c.object;
        KSBVideoDetailModel detail;
        detail.setDataVideoDetail(json(c.object));
        EXPECT_EQ(detail.CanSave(), c.expected) << c.object;
    }
}

TEST(ModelFill, ValuesStayAsParsedAndWrongKindsCountAsMissing)
{
    // Score keeps its real kind and Tag keeps its number. Name (null), Year (an array) and
    // Introduction (an object) all come out null, and VideoType given as a string still produces
    // an empty nested record.
    auto video = KSBVideoInfoModel::initWithDict(json(
        R"({"Id":"17","Score":8.5,"Tag":7,"Name":null,"Year":["2001"],"Introduction":{"a":1},"VideoType":"films"})"));
    EXPECT_EQ(video->movieId(), kit::Value("17"));
    EXPECT_TRUE(video->Score().isReal());
    EXPECT_EQ(video->Tag(), kit::Value(7));
    EXPECT_TRUE(video->Name().isNull());
    EXPECT_TRUE(video->Year().isNull());
    EXPECT_TRUE(video->Introduction().isNull());
    ASSERT_TRUE(video->VideoType());
    EXPECT_TRUE(video->VideoType()->Name().isNull());
    EXPECT_TRUE(video->VideoType()->Parent().isNull());

    // Input that is not an object gives null fields, but the nested VideoType record is still
    // created.
    auto fromText = KSBVideoInfoModel::initWithDict(kit::Value("not an object"));
    EXPECT_TRUE(fromText->movieId().isNull());
    EXPECT_TRUE(fromText->VideoType());
}

TEST(ModelFill, RefillKeepsNestedRecordsAndReplacesValues)
{
    auto video = KSBVideoInfoModel::initWithDict(json(R"({"Id":"1","Name":"A","VideoType":{"Name":"电影"}})"));
    auto firstCategory = video->VideoType();
    // The second fill replaces the Id and empties Name, but the VideoType pointer is unchanged and
    // that record keeps its first Name.
    video->setDataVideo(json(R"({"Id":"2","VideoType":{"Name":"综艺"}})"));
    EXPECT_EQ(video->movieId(), kit::Value("2"));
    EXPECT_TRUE(video->Name().isNull()) << "a key missing from the second object empties the field";
    EXPECT_EQ(video->VideoType(), firstCategory);
    EXPECT_EQ(video->VideoType()->Name(), kit::Value("电影"));

    // With no "Video" key, infoVideo still exists but is empty. A later fill that does carry
    // "Video" keeps that same object and leaves its movieId null.
    auto tile = KSBHomeVideoModel::initWithDict(json(R"({"Id":3,"Picture":"/p.jpg"})"));
    ASSERT_TRUE(tile->infoVideo());
    EXPECT_TRUE(tile->infoVideo()->movieId().isNull());
    EXPECT_TRUE(tile->infoVideo()->Name().isNull());
    auto firstVideo = tile->infoVideo();
    tile->setDataHomeVideo(json(R"({"Video":{"Id":"9"}})"));
    EXPECT_EQ(tile->infoVideo(), firstVideo);
    EXPECT_TRUE(tile->infoVideo()->movieId().isNull());
}

TEST(ModelFill, ParentIsTakenWholeOnEveryFill)
{
    VideoTypeModel category;
    // Parent is stored as the whole value, nested dictionaries included; here the inner Parent
    // stays an empty dictionary.
    category.setDataVideoType(json(R"({"Name":"台湾","Parent":{"Name":"综艺","Parent":{}}})"));
    EXPECT_EQ(category.Parent().at({ "Parent" }), kit::Value(kit::Dictionary {}));
    // A Parent that is not an object makes the field null on this fill, instead of keeping the
    // earlier dictionary.
    category.setDataVideoType(json(R"({"Name":"台湾","Parent":"综艺"})"));
    EXPECT_TRUE(category.Parent().isNull());
}

TEST(ModelFill, ListsAreCreatedOnFirstFillAndOnlyGrow)
{
    KSBVideoDetailModel detail;
    // The list is absent until the first fill.
    EXPECT_FALSE(detail.VideoDetailList().has_value());
    detail.setDataVideoDetail(json(R"({"VideoDetailList":[{"Id":1,"Urls":[{"Url":"a"}]},{"Id":2}]})"));
    // Each fill appends its entries, and a "VideoDetailList" that is not an array adds nothing. So
    // 2 entries from the first fill plus 1 from the second gives 3.
    detail.setDataVideoDetail(json(R"({"VideoDetailList":[{"Id":3}]})"));
    detail.setDataVideoDetail(json(R"({"VideoDetailList":"none"})"));
    ASSERT_TRUE(detail.VideoDetailList().has_value());
    const auto& episodes = *detail.VideoDetailList();
    ASSERT_EQ(episodes.size(), 3u);
    EXPECT_EQ(episodes[0]->Id(), kit::Value(1));
    EXPECT_EQ(episodes[2]->Id(), kit::Value(3));
    ASSERT_TRUE(episodes[1]->Urls().has_value()) << "an episode without Urls has an empty list";
    EXPECT_TRUE(episodes[1]->Urls()->empty());
    ASSERT_EQ(episodes[0]->Urls()->size(), 1u);
    EXPECT_EQ(episodes[0]->Urls()->front()->VideoUrl(), kit::Value("a"));
    // The Url entry's "Url" key fills VideoUrl, and each entry gets a Resource record.
    EXPECT_TRUE(episodes[0]->Urls()->front()->Resource());

    KSBVideoDetailListSingleModel episode;
    episode.setDataVideoSingle(json(R"({"Urls":[{"Url":"x"}]})"));
    // The element 7 is not an object but is still appended as an entry with a null VideoUrl: 1
    // entry plus 2 makes 3.
    episode.setDataVideoSingle(json(R"({"Urls":[{"Url":"y"},7]})"));
    ASSERT_EQ(episode.Urls()->size(), 3u);
    EXPECT_EQ(episode.Urls()->at(1)->VideoUrl(), kit::Value("y"));
    EXPECT_TRUE(episode.Urls()->at(2)->VideoUrl().isNull());
}

TEST(ModelFill, DetailLeavesVideoExtraToTheCaller)
{
    const kit::Value reply = json(R"({"IsPost":true,"Data":{"Id":"5","Extra":["inside"]},"Extra":["iqiyi"]})");
    KSBVideoDetailModel detail;
    // Only the "Data" object is passed, so its own "Extra" key is not taken as VideoExtra.
    detail.setDataVideoDetail(reply["Data"]);
    EXPECT_TRUE(detail.VideoExtra().isNull());
    // The caller sets VideoExtra from the reply's top-level "Extra".
    detail.setVideoExtra(reply["Extra"]);
    EXPECT_EQ(detail.VideoExtra().count(), 1u);
}

TEST(ModelFill, FilledRecordSurvivesAPropertyListRoundTrip)
{
    KSBVideoDetailListSingleModel episode;
    // Createtime 1.5e9 is parsed as a real, while Id 1024 is an integer.
    episode.setDataVideoSingle(json(R"({"Id":1024,"Tag":"第1集","Name":"12","Createtime":1.5e9,"Urls":[]})"));
    KSBVideoInfoModel video;
    video.setDataVideo(json(R"({"Id":"88","ThirdType":2,"CanSave":"1"})"));

    kit::Value record;
    record.set("Id", episode.Id());
    record.set("Tag", episode.Tag());
    record.set("Name", episode.Name());
    record.set("Createtime", episode.Createtime());
    record.set("movieId", video.movieId());
    record.set("thirdType", video.ThirdType());
    record.set("CanSave", video.CanSave());

    // The same record is written as both XML and binary property lists, and each must read back
    // equal to the original.
    for (const std::string& bytes : { kit::PropertyList::writeXml(record), kit::PropertyList::writeBinary(record) }) {
        auto read = kit::PropertyList::read(bytes);
        ASSERT_TRUE(read.has_value());
        EXPECT_EQ(*read, record);
        KSBVideoDetailListSingleModel refilled;
        refilled.setDataVideoSingle(*read);
        EXPECT_TRUE(refilled.Id().isInteger());
        // Id must still be an integer after the round trip, and Name "12" must still be a string
        // even though it looks numeric.
        EXPECT_EQ(refilled.Id().decimalText(), "1024");
        EXPECT_TRUE(refilled.Name().isString());
        EXPECT_EQ((*read)["movieId"], kit::Value("88"));
        EXPECT_EQ((*read)["thirdType"], kit::Value(2));
    }
}

} // namespace
