/*
 * Exercises the server's failure rules. Each rule is parsed by FailureRule and added to the
 * running server, and its mode is checked in the raw reply, the decrypted reply and the request
 * log. Rules can name an endpoint and a method or use *, wear out after a count, and hold a
 * request at the server's gate until released. The /control routes set the same rules, and
 * registration values too, by form or by a JSON scenario.
 */
#include "DevServerFixture.h"

#include "kit/base/Base64.h"
#include "kit/base/Json.h"
#include "tests/support/Awaiting.h"

#include <thread>

namespace devserver::testing {
namespace {

class DevServerFailures : public DevServerFixture {
protected:
    // Text that does not parse fails the test before anything is added.
    void fail(const std::string& text)
    {
        auto rule = FailureRule::parse(text);
        ASSERT_TRUE(rule) << text;
        m_server->failures().add(*rule);
    }

    // The raw result rather than call(), so statuses, headers and undecryptable bodies stay
    // visible.
    httplib::Result notice() { return post("other", signedForm("getNotice", {}, "42")); }
};

TEST_F(DevServerFailures, EachModeShows)
{
    struct Case {
        const char* rule;
        std::function<void(const httplib::Response&)> check;
    };
    auto reply = [](const httplib::Response& r) { return decrypt(r.body).value_or(kit::Value()); };
    const std::vector<Case> cases {
        { "getNotice=error:维护中",
            [&](const auto& r) {
                EXPECT_FALSE(reply(r)["IsPost"].boolValue());
                EXPECT_EQ(reply(r)["Error"].stringValue(), "维护中");
            } },
        { "getNotice=refuse",
            [&](const auto& r) {
                EXPECT_FALSE(reply(r)["IsPost"].boolValue());
                EXPECT_FALSE(reply(r).contains("Error"));
            } },
        { "getNotice=garbage", [](const auto& r) { EXPECT_FALSE(kit::Base64::decode(r.body)); } },
        { "getNotice=notjson",
            [](const auto& r) {
                auto text = decryptText(r.body);
                ASSERT_TRUE(text);
                EXPECT_FALSE(kit::Json::parse(*text));
            } },
        { "getNotice=status500", [](const auto& r) { EXPECT_EQ(r.status, 500); } },
        { "getNotice=html",
            [&](const auto& r) {
                EXPECT_EQ(r.get_header_value("Content-Type"), "text/html");
                EXPECT_TRUE(reply(r)["IsPost"].boolValue());
            } },
        { "getNotice=delay:0.05", [&](const auto& r) { EXPECT_TRUE(reply(r)["IsPost"].boolValue()); } },
        { "other/getNotice=refuse", [&](const auto& r) { EXPECT_FALSE(reply(r)["IsPost"].boolValue()); } },
        { "*=status500", [](const auto& r) { EXPECT_EQ(r.status, 500); } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rule);
        // Cleared before each case so only that case's rule applies.
        m_server->failures().clear();
        fail(c.rule);
        auto result = notice();
        ASSERT_TRUE(result);
        c.check(*result);
        // The log names the rule exactly as describe() spells it.
        EXPECT_EQ(lastLogEntry()["Failure"].stringValue(), FailureRule::parse(c.rule)->describe());
    }
    m_server->failures().clear();
    // With every rule gone the same call succeeds again.
    EXPECT_TRUE(call("other", "getNotice")["IsPost"].boolValue());
}

TEST_F(DevServerFailures, RulesMatchTheirTargetAndWearOut)
{
    // The endpoint and @2 count: getClass on the class endpoint is untouched, two zhibo calls are
    // refused and the third gets through.
    fail("zhibo/getClass=refuse@2");
    EXPECT_TRUE(call("class", "getClass")["IsPost"].boolValue());
    EXPECT_FALSE(call("zhibo", "getClass")["IsPost"].boolValue());
    EXPECT_FALSE(call("zhibo", "getClass")["IsPost"].boolValue());
    EXPECT_TRUE(call("zhibo", "getClass")["IsPost"].boolValue());
}

TEST_F(DevServerFailures, HangWaitsUntilReleased)
{
    fail("getNotice=hang");
    int status = 0;
    // status is read only after join, which orders the thread's write before the read.
    std::thread caller([&] {
        auto result = notice();
        status = result ? result->status : -1;
    });
    // Released only once it waits at the gate: a release before that would not reach it.
    EXPECT_TRUE(awaiting::pollUntil([&] { return m_server->gate().waiting() != 0; }));
    // Exactly the one request is held.
    EXPECT_EQ(m_server->gate().waiting(), 1u);
    EXPECT_EQ(m_server->requestLog().since(0)["Entries"].count(), 1u) << "logged as it arrived";
    m_server->gate().releaseAll();
    caller.join();
    // A released hang answers 503.
    EXPECT_EQ(status, 503);
}

TEST_F(DevServerFailures, ControlRoutesSetRulesAndRegistration)
{
    auto control = client();
    auto added = control.Post("/control/fail", httplib::Params { { "rule", "getHomeAd=error:停服" } });
    ASSERT_TRUE(added);
    EXPECT_EQ(added->status, 200);
    EXPECT_EQ(at(call("recommend", "getHomeAd"), "Error").stringValue(), "停服");
    auto bad = control.Post("/control/fail", httplib::Params { { "rule", "getHomeAd=explode" } });
    ASSERT_TRUE(bad);
    EXPECT_EQ(bad->status, 400);

    // The registration override shows in the getUid reply until /control/clear, which also drops
    // the getHomeAd rule added above.
    control.Post("/control/registration", httplib::Params { { "IOSDownLoad", "0" } });
    EXPECT_EQ(at(call("user", "getUid"), "Data.IOSDownLoad").stringValue(), "0");

    control.Post("/control/clear", httplib::Params {});
    EXPECT_TRUE(call("recommend", "getHomeAd")["IsPost"].boolValue());
    EXPECT_EQ(at(call("user", "getUid"), "Data.IOSDownLoad").stringValue(), "1");

    // One JSON body sets both rules and registration; a null registration value removes TuiGuang
    // from the reply.
    auto scenario = control.Post("/control/scenario",
        R"({"failures": ["getNotice=refuse"], "registration": {"TuiGuang": null}})", "application/json");
    ASSERT_TRUE(scenario);
    EXPECT_EQ(scenario->status, 200);
    EXPECT_FALSE(call("other", "getNotice")["IsPost"].boolValue());
    EXPECT_FALSE(call("user", "getUid")["Data"].contains("TuiGuang"));

    auto log = control.Get("/control/log?since=0");
    ASSERT_TRUE(log);
    auto parsed = kit::Json::parse(log->body);
    ASSERT_TRUE(parsed);
    // Six /API calls come before this request, so the log should hold at least five entries.
    EXPECT_GE((*parsed)["Entries"].count(), 5u);
}

} // namespace
} // namespace devserver::testing
