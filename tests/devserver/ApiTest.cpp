/*
 * Exercises the dev server's signed API end to end through the DevServerFixture helpers. call
 * signs and sends a method with its own form fields and returns the decrypted reply, at reads it
 * by dotted path, and signedForm plus post plus decrypt let a test alter a signed form by hand.
 * The tests cover reply shapes per endpoint, sign checks, the request log, device registration and
 * its IOSDownLoad switch, favourites, video detail kinds, paging, and the live schedule, which is
 * measured against the fixture's StartTime clock.
 */
#include "DevServerFixture.h"

#include "kit/base/Md5.h"

namespace devserver::testing {
namespace {

class DevServerApi : public DevServerFixture { };

// endpoint and method pick the handler, own adds that method's form fields to the signed ones, and
// a numeric part of a present path indexes into an array.
struct ShapeCase {
    const char* endpoint;
    const char* method;
    Form own;
    std::vector<std::string> present; // dotted paths that must hold something
};

TEST_F(DevServerApi, EveryMethodAnswersInShape)
{
    // The zhibo paths index entry 4, so those lists must hold at least five entries.
    const std::vector<ShapeCase> cases {
        { "user", "getUid", {},
            { "Data.Uid", "Data.ShareUrl", "Data.ShareContent", "Data.CommentUrl", "Data.NoticeContent",
                "Data.TuiGuang", "Data.IOSDownLoad" } },
        { "user", "suggestSearch", { { "Key", "长" }, { "Page", "1" } }, { "Data.data.0" } },
        { "user", "search", { { "Key", "河" }, { "Type", "0" }, { "VideoType", "0" }, { "Page", "1" } },
            { "Data.data.0.Id", "Data.data.0.Name" } },
        { "user", "getHotSearch", {}, { "Data.data.0" } },
        { "user", "getCollectedVideo", { { "Page", "1" } }, { "Data.data" } },
        { "user", "getScoreCollect", { { "VideoId", "1001" }, { "ThirdType", "0" }, { "Type", "1" } }, {} },
        { "recommend", "getAdList", {}, { "Data.data" } },
        { "recommend", "getHomeAd", {},
            { "Data.data.0.Picture", "Data.data.0.LinkType", "Data.data.0.Params", "Data.data.0.Video.Id" } },
        { "recommend", "getHomeType", {},
            { "Data.data.0.Id", "Data.data.0.Name", "Data.data.0.HasMore", "Data.data.0.Columns",
                "Data.data.0.HomeVideoList.0.Video.Name", "Data.data.0.Params", "Data.data.0.IosControl" } },
        { "recommend", "getMoreVideo", { { "Type", "1" }, { "Page", "1" } }, { "Data.data.0.Id" } },
        { "recommend", "getVideoDetail", { { "Id", "1004" }, { "Type", "0" } },
            { "Data.VideoDetailList.0.Urls.0.Url", "Extra.0" } },
        { "class", "getFirstChildType", { { "ParentId", "1" } }, { "Data.data.0.Id", "Data.data.0.Name" } },
        { "class", "getVideoList", { { "Page", "1" }, { "VideoType", "301" }, { "Order", "2" }, { "YearId", "2015" } },
            { "Data.data.0.Id", "Data.Column" } },
        { "class", "getClass", {}, { "Data.data.0.Id", "Data.data.0.Name", "Data.data.0.Icon" } },
        { "other", "getNotice", {}, { "Data.Content", "Data.Url" } },
        { "other", "getIntersection", { { "Id", "7" } }, { "Data.data.0.Id" } },
        { "other", "getYearList", {}, { "Data.0.Id", "Data.0.Name" } },
        { "zhibo", "getClass", {}, { "Data.data.4.Id", "Data.data.4.Name", "Data.data.4.Icon" } },
        { "zhibo", "getZhiBoList", { { "Id", "1" } },
            { "Data.data.4.Id", "Data.data.0.NowProgram", "Data.data.0.Picture" } },
        { "zhibo", "getZhiBoDetail", { { "Id", "101" } },
            { "Data.ZhiboUrl.0.Url", "Data.ZhiboProgram.0.Name", "Data.ZhiboProgram.0.Starttime",
                "Data.ZhiboProgram.0.Endtime", "Data.NowProgram" } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.endpoint) + " " + c.method);
        auto reply = call(c.endpoint, c.method, c.own);
        // Every listed method must answer with IsPost true; the whole reply is printed when it
        // does not.
        EXPECT_TRUE(reply["IsPost"].boolValue()) << reply.description();
        for (const auto& path : c.present)
            EXPECT_FALSE(at(reply, path).isNull()) << path;
    }
}

TEST_F(DevServerApi, GetClassDependsOnTheEndpoint)
{
    EXPECT_EQ(at(call("class", "getClass"), "Data.data.0.Name").stringValue(), "电影");
    EXPECT_EQ(at(call("zhibo", "getClass"), "Data.data.0.Name").stringValue(), "央视");
}

TEST_F(DevServerApi, WrongSignIsRefused)
{
    // The base form is signed for user 42, and each variant below changes one thing: the sign, its
    // presence, the Uid, or a getUid request that carries a Uid.
    auto good = signedForm("getNotice", {}, "42");
    Form wrong = good, missing = good, otherUid = good, uidForGetUid = signedForm("getUid", {}, "");
    wrong["Sign"] = kit::Md5::hex("anything");
    missing.erase("Sign");
    otherUid["Uid"] = "43";
    uidForGetUid["Uid"] = "42";
    uidForGetUid["Sign"] = kit::Md5::hex("getUid421");
    for (const auto& [name, form, endpoint] : { std::tuple { "wrong", wrong, "other" },
             std::tuple { "missing", missing, "other" }, std::tuple { "signed for another user", otherUid, "other" },
             std::tuple { "getUid signed with Uid", uidForGetUid, "user" } }) {
        SCOPED_TRACE(name);
        // The transport must still answer. A body that fails to decrypt becomes an empty value, so
        // it fails the IsPost check rather than passing unseen.
        auto result = post(endpoint, form);
        ASSERT_TRUE(result);
        auto reply = decrypt(result->body).value_or(kit::Value());
        EXPECT_FALSE(reply["IsPost"].boolValue());
        EXPECT_FALSE(reply["Error"].stringValue().empty());
    }
    EXPECT_TRUE(call("other", "getNotice", {}, "")["IsPost"].boolValue())
        << "an empty user id signs Method and System alone";
}

TEST_F(DevServerApi, RequestLogShowsMethodKeysAndSign)
{
    call("recommend", "getVideoDetail", { { "Id", "1001" }, { "Type", "0" } });
    auto form = signedForm("getHomeAd", {}, "42");
    // Sign "0" cannot match, so this request is logged with SignValid false.
    form["Sign"] = "0";
    post("recommend", form);
    // since(0) returns the whole log; the two entries keep the order of the calls, and the refused
    // request is recorded as well.
    auto entries = m_server->requestLog().since(0)["Entries"];
    ASSERT_EQ(entries.count(), 2u);
    EXPECT_EQ(entries[0]["Method"].stringValue(), "getVideoDetail");
    EXPECT_EQ(at(entries[0], "Params.Type").stringValue(), "0");
    EXPECT_TRUE(entries[0]["SignValid"].boolValue());
    EXPECT_FALSE(entries[1]["SignValid"].boolValue());
}

TEST_F(DevServerApi, RegistrationKeepsOneIdPerDeviceAndItsSwitch)
{
    // The device id is the key: repeating DEVICE-A returns the same Uid, and DEVICE-B gets a
    // different one.
    auto first = call("user", "getUid", { { "Device", "DEVICE-A" } });
    auto again = call("user", "getUid", { { "Device", "DEVICE-A" } });
    auto other = call("user", "getUid", { { "Device", "DEVICE-B" } });
    EXPECT_EQ(at(first, "Data.Uid").stringValue(), at(again, "Data.Uid").stringValue());
    EXPECT_NE(at(first, "Data.Uid").stringValue(), at(other, "Data.Uid").stringValue());
    EXPECT_EQ(at(first, "Data.IOSDownLoad").stringValue(), "1");

    // The override changes what getUid reports; after it is reset to nullopt, the key is left out
    // of Data entirely and is not reported as "1".
    m_server->state().overrideSetting("IOSDownLoad", "0");
    EXPECT_EQ(at(call("user", "getUid"), "Data.IOSDownLoad").stringValue(), "0");
    m_server->state().overrideSetting("IOSDownLoad", std::nullopt);
    EXPECT_FALSE(call("user", "getUid")["Data"].contains("IOSDownLoad"));
}

TEST_F(DevServerApi, FavouritesFollowScoreCollect)
{
    // VideoId and ThirdType are comma lists paired by position; Type "1" adds the pairs and "0"
    // removes them.
    auto collect = [&](const char* ids, const char* types, const char* type) {
        return call("user", "getScoreCollect",
            { { "VideoId", ids }, { "ThirdType", types }, { "Type", type } })["IsPost"]
            .boolValue();
    };
    // isCollect reports through IsPost and is checked per uid.
    auto isCollected = [&](const char* id, const char* uid) {
        return call("recommend", "isCollect", { { "Id", id }, { "ThirdType", "0" } }, uid)["IsPost"].boolValue();
    };
    // The favourites made by the default caller are seen by user 42 but not by 43, and they list
    // in the order given: 1001 first, then 1020.
    ASSERT_TRUE(collect("1001,1020", "0,2", "1"));
    EXPECT_TRUE(isCollected("1001", "42"));
    EXPECT_FALSE(isCollected("1001", "43"));
    auto list = call("user", "getCollectedVideo", { { "Page", "1" } });
    EXPECT_EQ(at(list, "Data.data.0.Id").stringValue(), "1001");
    EXPECT_EQ(at(list, "Data.data.1.Id").stringValue(), "1020");
    // Two favourites fit on page 1, so page 2 is empty.
    EXPECT_EQ(at(call("user", "getCollectedVideo", { { "Page", "2" } }), "Data.data").count(), 0u);

    ASSERT_TRUE(collect("1001", "0", "0"));
    EXPECT_FALSE(isCollected("1001", "42"));
    // Two ids against one third type is refused.
    EXPECT_FALSE(collect("1001,1002", "0", "1")) << "ids and third types must pair up";
}

TEST_F(DevServerApi, DetailsKeepTheCataloguesKinds)
{
    auto series = call("recommend", "getVideoDetail", { { "Id", "1004" }, { "Type", "0" } });
    // Item 1004 is a series with 45 episodes. Its Id is a string while the episode Ids are
    // integers, so the kinds follow the catalogue and are not made uniform.
    EXPECT_EQ(at(series, "Data.VideoDetailList").count(), 45u);
    EXPECT_TRUE(at(series, "Data.Id").isString());
    EXPECT_TRUE(at(series, "Data.VideoDetailList.0.Id").isInteger());
    EXPECT_FALSE(at(series, "Data").contains("Share"));
    // Media URLs are built on the server's own base address, so they can be played wherever the
    // server listens.
    EXPECT_EQ(at(series, "Data.VideoDetailList.1.Urls.0.Url").stringValue(),
        m_server->addresses().base + "/media/clip-b.mp4");

    // A deleted item still succeeds: Data is present but null, and Extra stays an array.
    auto deleted = call("recommend", "getVideoDetail", { { "Id", "1010" }, { "Type", "0" } });
    EXPECT_TRUE(deleted["IsPost"].boolValue());
    EXPECT_TRUE(deleted.contains("Data"));
    EXPECT_TRUE(deleted["Data"].isNull());
    EXPECT_TRUE(deleted["Extra"].isArray());

    auto variety = call("recommend", "getVideoDetail", { { "Id", "1005" }, { "Type", "0" } });
    EXPECT_EQ(at(variety, "Data.VideoType.Parent.Parent.Name").stringValue(), "综艺");
    // Without a Type field, item 1012 gives an empty episode list.
    EXPECT_EQ(at(call("recommend", "getVideoDetail", { { "Id", "1012" } }), "Data.VideoDetailList").count(), 0u);
}

TEST_F(DevServerApi, PagedListsNameTheirPageAndRunOut)
{
    auto second = call("class", "getVideoList",
        { { "Page", "2" }, { "VideoType", "102" }, { "Order", "1" }, { "YearId", "2014" } });
    // The item name starts with a label built from the filters and the page number, followed by
    // the item's number on that page.
    EXPECT_EQ(at(second, "Data.data.0.Name").stringValue().rfind("动作·最热·2014 第2页·1 ", 0), 0u);
    // Column is sent only on the first page, as the shape test's page 1 call shows.
    EXPECT_FALSE(at(second, "Data").contains("Column"));
    // Page 4 of type 3 lies past the end, and an unmatched key searches to nothing; both give an
    // empty array.
    EXPECT_EQ(at(call("recommend", "getMoreVideo", { { "Type", "3" }, { "Page", "4" } }), "Data.data").count(), 0u);
    EXPECT_EQ(at(call("user", "search", { { "Key", "无结果" }, { "Page", "1" } }), "Data.data").count(), 0u);
}

TEST_F(DevServerApi, LiveScheduleFollowsTheClock)
{
    auto detail = call("zhibo", "getZhiBoDetail", { { "Id", "102" } });
    const auto& programmes = at(detail, "Data.ZhiboProgram");
    ASSERT_GT(programmes.count(), 3u);
    EXPECT_TRUE(programmes[0]["Starttime"].isString()) << "this channel sends its times as texts";
    // StartTime is in seconds and programme times in milliseconds, so for example a StartTime of
    // 100.5 becomes 100500 ms.
    auto now = static_cast<std::int64_t>(StartTime * 1000);
    // Programme 3 spans the fixture's clock, so it is the current one that NowProgram must name.
    EXPECT_LE(programmes[3]["Starttime"].integerValue(), now);
    EXPECT_GT(programmes[3]["Endtime"].integerValue(), now);
    EXPECT_EQ(at(detail, "Data.NowProgram").stringValue(), programmes[3]["Name"].stringValue());
    // Programme 2 ends before programme 3 starts, so the schedule has a gap in it.
    EXPECT_LT(programmes[2]["Endtime"].integerValue(), programmes[3]["Starttime"].integerValue()) << "the gap";

    // Channel 103 has no current programme, 104 has no schedule and 105 has no stream URLs.
    EXPECT_FALSE(at(call("zhibo", "getZhiBoDetail", { { "Id", "103" } }), "Data").contains("NowProgram"));
    EXPECT_EQ(at(call("zhibo", "getZhiBoDetail", { { "Id", "104" } }), "Data.ZhiboProgram").count(), 0u);
    EXPECT_EQ(at(call("zhibo", "getZhiBoDetail", { { "Id", "105" } }), "Data.ZhiboUrl").count(), 0u);
}

} // namespace
} // namespace devserver::testing
