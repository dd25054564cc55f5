#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace kit {

// A web link inside a block: the bytes [start, end) of the block's text, and the absolute
// http or https address it leads to.
struct HtmlLink {
    std::size_t start { 0 };
    std::size_t end { 0 };
    std::string url;

    friend bool operator==(const HtmlLink&, const HtmlLink&) = default;
};

// One block of a page's text: a paragraph (any block of the page that is not one of the
// others), a heading (level 1-6), an item of a list (its text begins with a bullet) or
// preformatted text (its spaces and line breaks kept).
struct HtmlBlock {
    enum class Kind { Paragraph, Heading, ListItem, Preformatted };

    Kind kind { Kind::Paragraph };
    int level { 0 };
    std::string text;
    std::vector<HtmlLink> links;
};

// A web page reduced to what the web view shows: its title and the text of its body in blocks.
// The markup is read as a browser would (libxml2's HTML parser, which forgives what it must and
// decodes character references); scripts, styles and other things that are not text are
// dropped, runs of blanks become one space, and a line break stays a line break. Links to
// anything but http and https are left as plain text.
class HtmlDocument {
public:
    // `charset` is the one the server named, if any (else the page's own declaration counts);
    // relative links are resolved against `baseUrl`. Never fails: what cannot be read is left out.
    static HtmlDocument parse(std::string_view bytes, std::string_view charset = {}, std::string_view baseUrl = {});

    const std::string& title() const { return m_title; }
    const std::vector<HtmlBlock>& blocks() const { return m_blocks; }
    bool isEmpty() const { return m_blocks.empty(); }
    // The blocks' texts, one blank line between blocks.
    std::string plainText() const;

private:
    friend class HtmlTextCollector;

    std::string m_title;
    std::vector<HtmlBlock> m_blocks;
};

} // namespace kit
