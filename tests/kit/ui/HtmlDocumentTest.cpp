/*
 * Tests HtmlDocument::parse. It checks the plain text produced from markup, the heading and
 * paragraph blocks with link ranges resolved against a base URL, the page title, and which charset
 * is used to decode bytes.
 */
#include "kit/ui/HtmlDocument.h"

#include <gtest/gtest.h>

using namespace kit;

TEST(HtmlDocumentTest, KeepsTheTextAndDropsWhatIsNotText)
{
    struct Case {
        const char* html;
        const char* text;
    };
    // Entities are decoded and runs of whitespace collapse to one space, except inside pre. A br
    // becomes a newline and paragraphs are separated by a blank line. Script and style content is
    // dropped, list items get bullets with empty items left out, unclosed tags are tolerated, and
    // empty input gives empty text.
    const Case cases[] = {
        { "<p>a &amp; b &lt;c&gt; caf&eacute; &#x4e2d;&#25991;</p>", "a & b <c> café 中文" },
        { "<p>one\n   two\t three</p>", "one two three" },
        { "<p>line<br>next<br/>last</p>", "line\nnext\nlast" },
        { "<p>first</p><p>second</p>", "first\n\nsecond" },
        { "<div>before<script>alert('x')</script><style>p{}</style>after</div>", "beforeafter" },
        { "<ul><li>one</li><li> two </li><li></li></ul>", "• one\n\n• two" },
        { "<pre>keep   these\n  spaces</pre>", "keep   these\n  spaces" },
        { "<b>bold</b> <i>italic</i>", "bold italic" },
        { "<p>unclosed <b>tags<p>go on", "unclosed tags\n\ngo on" },
        { "", "" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(HtmlDocument::parse(c.html).plainText(), c.text) << c.html;
    // The malformed inputs are only required to parse and yield text without failing; the result
    // is not checked.
    for (std::string_view garbage :
        { "\xff\xfe<<<>>", "<p>\xc3 broken \xe4\xb8</p>", "<a href=\"\x01\">x", "</p></p><<!--" })
        HtmlDocument::parse(garbage, {}, "http://127.0.0.1/").plainText();
}

TEST(HtmlDocumentTest, HeadingsTitleAndLinks)
{
    auto document = HtmlDocument::parse(
        "<html><head><title> 关于 我们 </title><script>x()</script></head><body>"
        "<h2>Heading</h2><p>See <a href=\"/faq?id=1\">the FAQ</a> or "
        "<a href=\"javascript:run()\">this</a> and <a href=\"https://example.org/\">more</a></p>"
        "</body></html>",
        {}, "http://127.0.0.1:8080/pages/about.jsp");
    // Spaces at the ends of the title are trimmed while the inner one stays, and the head's script
    // adds no block.
    EXPECT_EQ(document.title(), "关于 我们");
    ASSERT_EQ(document.blocks().size(), 2u);
    EXPECT_EQ(document.blocks()[0].kind, HtmlBlock::Kind::Heading);
    EXPECT_EQ(document.blocks()[0].level, 2);
    const auto& paragraph = document.blocks()[1];
    EXPECT_EQ(paragraph.text, "See the FAQ or this and more");
    ASSERT_EQ(paragraph.links.size(), 2u) << "a script link is plain text";
    // "See " is 4 characters and "the FAQ" is 7, so the link spans [4, 11). The relative href
    // keeps the base URL's scheme, host and port but replaces its path.
    EXPECT_EQ(paragraph.links[0], (HtmlLink { 4, 11, "http://127.0.0.1:8080/faq?id=1" }));
    EXPECT_EQ(paragraph.links[1].url, "https://example.org/");
    EXPECT_EQ(paragraph.text.substr(paragraph.links[1].start, paragraph.links[1].end - paragraph.links[1].start),
        "more");
}

TEST(HtmlDocumentTest, TheServersCharsetWinsOverThePagesOwn)
{
    std::string gbk = "<meta charset=\"utf-8\"><p>\xd6\xd0\xce\xc4</p>";
    // The charset passed to parse overrides the page's utf-8 meta tag.
    EXPECT_EQ(HtmlDocument::parse(gbk, "gbk").plainText(), "中文");
    std::string declared = "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=gb2312\"></head>"
                           "<body><p>\xd6\xd0\xce\xc4</p></body></html>";
    // With no charset given, the one declared in the http-equiv meta tag decodes the body.
    EXPECT_EQ(HtmlDocument::parse(declared).plainText(), "中文");
}
