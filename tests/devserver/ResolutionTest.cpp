/*
 * Replays the app's multi-step play-URL resolution against pages the server hosts under /outside.
 * walk asks getThirdVideoRequest where to go, and fetch loads that page with the reply's headers
 * and decodes it by its declared charset. The page text goes back as Data with the step count
 * lowered by one. Once fewer than two steps remain, parseVideoUrl turns the last page into the
 * playable URL. The tests check pages fetched, where a chain stops, and how Step and Header appear
 * in replies.
 */
#include "DevServerFixture.h"

#include "kit/base/Text.h"

namespace devserver::testing {
namespace {

class DevServerResolution : public DevServerFixture {
protected:
    // stoppedAt stays empty only when the chain reached parseVideoUrl and it succeeded.
    struct Walk {
        std::string url; // the playable URL, empty when the chain stopped
        int pagesFetched { 0 };
        std::string stoppedAt; // "request", "fetch" or "parse"
    };

    // Resolves a play-URL as the app does: ask, fetch the page with the headers given, send its
    // text back, until fewer than 2 steps remain; then parse.
    Walk walk(const std::string& playUrl)
    {
        Walk walk;
        std::string step, data;
        // At most ten rounds; past that the walk returns with url and stoppedAt both empty.
        for (int guard = 0; guard < 10; ++guard) {
            auto reply = call("other", "getThirdVideoRequest",
                { { "Id", "30001" }, { "Url", playUrl }, { "Step", step }, { "Data", data } });
            if (!reply["IsPost"].boolValue()) {
                walk.stoppedAt = "request";
                return walk;
            }
            auto page = fetch(at(reply, "Data.Url").stringValue(), at(reply, "Data.Header"));
            ++walk.pagesFetched;
            if (!page) {
                walk.stoppedAt = "fetch";
                return walk;
            }
            // A first reply with Step 3 sends Step "2" and that page back, then "1", and the third
            // page is parsed: three pages for threestep.html, one for nostep.html.
            auto steps = at(reply, "Data.Step").integerValue();
            if (steps < 2) {
                auto parsed = call("other", "parseVideoUrl",
                    { { "Id", "30001" }, { "Url", playUrl }, { "Data", *page } });
                walk.url = at(parsed, "Data.Url").stringValue();
                walk.stoppedAt = parsed["IsPost"].boolValue() ? "" : "parse";
                return walk;
            }
            step = std::to_string(steps - 1);
            // The next request carries the page just fetched; the server refuses Data that is not
            // that page.
            data = *page;
        }
        return walk;
    }

    // The page text, decoded by the charset its reply declares; nothing on any failure.
    std::optional<std::string> fetch(const std::string& url, const kit::Value& header)
    {
        auto base = m_server->addresses().base;
        // The reply's URL must start with the server's base address, which is cut off to leave the
        // path for the local client.
        EXPECT_EQ(url.rfind(base, 0), 0u) << url;
        httplib::Headers headers;
        // A null or missing Header adds no extra headers.
        if (auto* entries = header.asDictionary())
            for (const auto& [name, value] : *entries)
                headers.emplace(name, value.stringValue());
        auto result = client().Get(url.substr(base.size()).c_str(), headers);
        if (!result || result->status != 200)
            return std::nullopt;
        // Decoded with the charset named in Content-Type, as the GBK pages need.
        return kit::Text::decode(result->body,
            kit::Text::charsetFromContentType(result->get_header_value("Content-Type")));
    }

    std::string source(const char* path) const { return m_server->addresses().base + path; }
};

TEST_F(DevServerResolution, ChainsWalkTheirSteps)
{
    struct Case {
        const char* path;
        int pages;
        std::string url;
    };
    const auto& a = m_server->addresses();
    // nostep and onestep end after one page, twostep after two, threestep after three; the final
    // URL is on the cloud or the base host, as each page says.
    for (const auto& c : { Case { "/outside/site/nostep.html", 1, a.cloud + "/media/clip-a.mp4" },
             Case { "/outside/site/onestep.html", 1, a.base + "/media/clip-b.mp4" },
             Case { "/outside/gbk/twostep.html", 2, a.cloud + "/media/clip-c.mp4" },
             Case { "/outside/site/threestep.html", 3, a.cloud + "/media/hls/index.m3u8" } }) {
        SCOPED_TRACE(c.path);
        auto result = walk(source(c.path));
        EXPECT_EQ(result.stoppedAt, "");
        EXPECT_EQ(result.pagesFetched, c.pages);
        EXPECT_EQ(result.url, c.url);
    }
}

TEST_F(DevServerResolution, FailuresStopTheChain)
{
    // badpage stops at the fetch, badparse at parsing, and a plain media URL at the first request.
    auto badPage = walk(source("/outside/site/badpage.html"));
    EXPECT_EQ(badPage.stoppedAt, "fetch");
    auto badParse = walk(source("/outside/site/badparse.html"));
    EXPECT_EQ(badParse.stoppedAt, "parse");
    EXPECT_EQ(walk(source("/media/clip-a.mp4")).stoppedAt, "request");
}

TEST_F(DevServerResolution, RepliesCarryStepAndHeaderAsWritten)
{
    auto first = [&](const char* path) {
        return call("other", "getThirdVideoRequest",
            { { "Id", "1" }, { "Url", source(path) }, { "Step", "" }, { "Data", "" } })["Data"];
    };
    // Step and Header come back as each page writes them: absent, present but null, a string, or
    // the integer 3.
    EXPECT_FALSE(first("/outside/site/nostep.html").contains("Step"));
    EXPECT_FALSE(first("/outside/site/nostep.html").contains("Header"));
    EXPECT_TRUE(first("/outside/site/onestep.html").contains("Header"));
    EXPECT_TRUE(first("/outside/site/onestep.html")["Header"].isNull());
    EXPECT_TRUE(first("/outside/gbk/twostep.html")["Step"].isString());
    EXPECT_EQ(first("/outside/site/threestep.html")["Step"].integerValue(), 3);
}

TEST_F(DevServerResolution, PagesNeedTheirHeadersAndTheirText)
{
    auto guarded = client().Get("/outside/pages/guarded.html");
    ASSERT_TRUE(guarded);
    // Without the headers a reply would supply, the guarded page answers 403.
    EXPECT_EQ(guarded->status, 403);

    auto gbk = client().Get("/outside/pages/gbk-1.html");
    ASSERT_TRUE(gbk);
    EXPECT_FALSE(kit::Text::isValidUtf8(gbk->body)) << "GBK bytes, not UTF-8";
    EXPECT_NE(kit::Text::decode(gbk->body, "gbk").value_or("").find("令牌甲乙丙"), std::string::npos);

    // A second pass whose Data is not the page just fetched gets nowhere.
    auto refused = call("other", "getThirdVideoRequest",
        { { "Id", "1" }, { "Url", source("/outside/site/threestep.html") }, { "Step", "2" },
            { "Data", "<html>other</html>" } });
    EXPECT_FALSE(refused["IsPost"].boolValue());
}

} // namespace
} // namespace devserver::testing
