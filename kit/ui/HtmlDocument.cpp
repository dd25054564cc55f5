/*
 * Turns HTML bytes into a title and a list of text blocks. parse() decodes the bytes to UTF-8 when
 * a charset is given, has libxml2 build a forgiving tree, and hands the root's children to
 * HtmlTextCollector. The collector walks the tree depth-first, filling one block at a time. Block
 * elements flush the block under way and start their own, other elements pour their text into it,
 * and links record byte ranges of that text. Blanks are held as a pending space, so runs collapse
 * to one space and none is written at a block's start; finish() must follow the walk to keep the
 * last block.
 */
#include "kit/ui/HtmlDocument.h"

#include "kit/base/Text.h"
#include "kit/net/HttpSafety.h"

#include <libxml/HTMLparser.h>
#include <libxml/uri.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <optional>
#include <string>
#include <utility>

namespace kit {

namespace {

// The bullet without its space: what a list item's text becomes once trimming leaves only the
// bullet, which flush compares against to drop it.
constexpr std::string_view kBulletMark = "•";
constexpr std::string_view kBullet = "• ";

// Elements whose whole subtree is skipped, text included.
const char* const kDropped[] = { "script", "style", "template", "iframe", "object", "embed", "svg", "canvas", "select",
    "input", "audio", "video" };
// Elements that end the block under way and gather their own; any other element is walked through
// and its text joins the current block.
const char* const kBlocks[] = { "address", "article", "aside", "blockquote", "center", "dd", "details", "dialog", "div",
    "dl", "dt", "fieldset", "figcaption", "figure", "footer", "form", "header", "hr", "li", "main", "nav", "ol", "p",
    "pre", "section", "summary", "table", "tbody", "td", "tfoot", "th", "thead", "tr", "ul", "h1", "h2", "h3", "h4",
    "h5", "h6" };

bool isOneOf(std::string_view name, const auto& names)
{
    return std::any_of(std::begin(names), std::end(names), [&](const char* n) { return name == n; });
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

std::string_view nameOf(const xmlNode* node)
{
    // A nameless node gives an empty view, so callers compare names without a null check.
    return node->name ? reinterpret_cast<const char*>(node->name) : "";
}

std::optional<std::string> attribute(const xmlNode* node, const char* name)
{
    // xmlGetProp returns a copy owned by the caller, so it is copied into a std::string and freed
    // with xmlFree.
    xmlChar* value = xmlGetProp(node, reinterpret_cast<const xmlChar*>(name));
    if (!value)
        return std::nullopt;
    std::string text = reinterpret_cast<const char*>(value);
    xmlFree(value);
    return text;
}

// The link's address made absolute against the page's, when it is a web address.
std::optional<std::string> webAddress(const std::string& href, std::string_view baseUrl)
{
    // With no base, or when libxml2 cannot build the URI, the href is judged as written.
    std::string absolute = href;
    if (!baseUrl.empty()) {
        std::string base(baseUrl);
        if (xmlChar* built = xmlBuildURI(reinterpret_cast<const xmlChar*>(href.c_str()),
                reinterpret_cast<const xmlChar*>(base.c_str()))) {
            absolute = reinterpret_cast<const char*>(built);
            xmlFree(built);
        }
    }
    // An empty result makes visitLink record no link, leaving the text plain.
    return HttpSafety::normalizedWebUrl(absolute);
}

} // namespace

// Walks the parsed tree and gathers its text into blocks.
class HtmlTextCollector {
public:
    HtmlTextCollector(HtmlDocument& document, std::string_view baseUrl)
        : m_document(document)
        , m_baseUrl(baseUrl)
    {
    }

    void visitChildren(const xmlNode* node)
    {
        for (const xmlNode* child = node->children; child; child = child->next)
            visit(child);
    }

    void finish() { flush(); }

private:
    void visit(const xmlNode* node)
    {
        // Text and CDATA both go through appendText; comments and other node kinds are ignored by
        // the check below.
        if (node->type == XML_TEXT_NODE || node->type == XML_CDATA_SECTION_NODE) {
            if (node->content)
                appendText(reinterpret_cast<const char*>(node->content));
            return;
        }
        if (node->type != XML_ELEMENT_NODE)
            return;
        std::string_view name = nameOf(node);
        if (name == "title")
            return visitTitle(node);
        if (isOneOf(name, kDropped))
            return;
        // Clearing the pending space keeps a blank before the break from being written as a space
        // at the end of the line.
        if (name == "br") {
            m_block.text += '\n';
            m_pendingSpace = false;
            return;
        }
        if (name == "a")
            return visitLink(node);
        if (!isOneOf(name, kBlocks))
            return visitChildren(node);
        visitBlock(node, name);
    }

    // The title's text, its blanks collapsed as everywhere else, kept apart from the blocks.
    void visitTitle(const xmlNode* node)
    {
        // The block under way is set aside and the title gathered into an empty one, then
        // restored. Resetting the pending space afterwards keeps a blank from the title from
        // carrying into the page text.
        HtmlBlock outer = std::exchange(m_block, {});
        visitChildren(node);
        m_document.m_title = trimmed(std::move(m_block.text));
        m_block = std::move(outer);
        m_pendingSpace = false;
    }

    void visitBlock(const xmlNode* node, std::string_view name)
    {
        // Flushing first ends the text before the element, so "a<p>b</p>c" yields three blocks:
        // "a", "b" and "c", the last one kept by finish().
        flush();
        bool preformatted = name == "pre";
        // "h1" to "h6" become headings whose level is the digit, e.g. "h3" gives level 3.
        if (name.size() == 2 && name[0] == 'h' && name[1] >= '1' && name[1] <= '6') {
            m_block.kind = HtmlBlock::Kind::Heading;
            m_block.level = name[1] - '0';
        } else if (name == "li") {
            m_block.kind = HtmlBlock::Kind::ListItem;
            m_block.text = std::string(kBullet);
        } else if (preformatted) {
            m_block.kind = HtmlBlock::Kind::Preformatted;
            // A count rather than a flag, so a pre inside a pre keeps raw text on until the outer
            // one closes.
            ++m_preformatted;
        }
        visitChildren(node);
        flush();
        if (preformatted)
            --m_preformatted;
    }

    void visitLink(const xmlNode* node)
    {
        auto href = attribute(node, "href");
        auto url = href ? webAddress(*href, m_baseUrl) : std::nullopt;
        // The pending space is written before `start` is taken, so the range begins at the link's
        // first character. For "see <a>here</a>" the text is "see here" and the link covers [4,
        // 8).
        if (m_pendingSpace && !atBlockStart())
            m_block.text += ' ';
        m_pendingSpace = false;
        std::size_t start = m_block.text.size();
        visitChildren(node);
        std::size_t end = m_block.text.size();
        // A link with no href, a non-web address or no text records nothing, but its text stays in
        // the block.
        if (url && end > start)
            m_block.links.push_back({ start, end, *url });
    }

    // A block holding only "• " counts as a start, so no space follows the bullet.
    bool atBlockStart() const { return m_block.text.empty() || m_block.text.back() == '\n' || m_block.text == kBullet; }

    void appendText(std::string_view text)
    {
        // Inside pre, text is copied as is and the pending space is left untouched.
        if (m_preformatted > 0) {
            m_block.text += text;
            return;
        }
        for (char c : text) {
            // A blank only sets the flag; one space is written when the next visible character
            // arrives, and only if the line already has text. "  a \n b " in a fresh block gives
            // "a b".
            if (isBlank(c)) {
                m_pendingSpace = true;
                continue;
            }
            if (m_pendingSpace && !atBlockStart())
                m_block.text += ' ';
            m_pendingSpace = false;
            m_block.text += c;
        }
    }

    static std::string trimmed(std::string text)
    {
        // Only trailing spaces and line breaks go, e.g. from a closing br; leading ones stay.
        while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
            text.pop_back();
        return text;
    }

    // Ends the block under way; one with no text but its bullet is dropped.
    void flush()
    {
        std::string& text = m_block.text;
        if (m_block.kind != HtmlBlock::Kind::Preformatted)
            text = trimmed(std::move(text));
        // Trimming can cut the text under a link: "see <a>here<br></a>" records [4, 9), the text
        // trims to 8 bytes, so the end is clamped to 8; links left empty are removed.
        for (auto& link : m_block.links)
            link.end = std::min(link.end, text.size());
        std::erase_if(m_block.links, [](const HtmlLink& link) { return link.end <= link.start; });
        // A list item with nothing after its bullet trims from "• " to "•" and is dropped.
        bool onlyBullet = m_block.kind == HtmlBlock::Kind::ListItem && text == kBulletMark;
        if (!text.empty() && !onlyBullet)
            m_document.m_blocks.push_back(std::move(m_block));
        // Resets to a Paragraph with level 0, whether or not the block was kept.
        m_block = {};
        m_pendingSpace = false;
    }

    HtmlDocument& m_document;
    std::string_view m_baseUrl;
    HtmlBlock m_block;
    bool m_pendingSpace { false };
    int m_preformatted { 0 };
};

HtmlDocument HtmlDocument::parse(std::string_view bytes, std::string_view charset, std::string_view baseUrl)
{
    HtmlDocument document;
    // htmlReadMemory takes an int size, so empty input and input over INT_MAX bytes return an
    // empty document.
    if (bytes.empty() || bytes.size() > static_cast<std::size_t>(INT_MAX))
        return document;
    // RECOVER builds a tree from broken markup, NOERROR and NOWARNING silence reports, NONET keeps
    // the parser off the network.
    int options = HTML_PARSE_RECOVER | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_NONET;
    // A charset named by the server wins over the page's own declaration.
    std::optional<std::string> decoded = charset.empty() ? std::nullopt : Text::decode(bytes, charset);
    const char* encoding = nullptr;
    // When the named charset decodes, the parser gets UTF-8 and ignores the page's own
    // declaration; when decoding fails, the page's declaration counts. `decoded` lives to the end
    // of the function, so `bytes` stays valid through parsing.
    if (decoded) {
        bytes = *decoded;
        encoding = "UTF-8";
        options |= HTML_PARSE_IGNORE_ENC;
    }
    std::string base(baseUrl);
    htmlDocPtr parsed = htmlReadMemory(bytes.data(), static_cast<int>(bytes.size()),
        base.empty() ? nullptr : base.c_str(), encoding, options);
    if (!parsed)
        return document;
    if (const xmlNode* root = xmlDocGetRootElement(parsed)) {
        HtmlTextCollector collector(document, baseUrl);
        collector.visitChildren(root);
        // Keeps the last block, which no closing element flushed.
        collector.finish();
    }
    // Freed only after the walk, since the collector reads the tree's nodes.
    xmlFreeDoc(parsed);
    return document;
}

std::string HtmlDocument::plainText() const
{
    std::string text;
    for (const auto& block : m_blocks) {
        // Flush keeps only blocks with text, so each separator stands between two non-empty
        // blocks.
        if (!text.empty())
            text += "\n\n";
        text += block.text;
    }
    return text;
}

} // namespace kit
