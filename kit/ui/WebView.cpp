/*
 * Shows a page as a column of text blocks inside a scroll view. loadUrl fetches a page over HTTP
 * and loadHtmlString parses a string on the spot; each ends in show() or fail(), which throw away
 * the laid-out blocks. layoutSubviews lays the blocks out again whenever the width changes, with
 * one TextLayout per block and link spans underlined in the tint colour. draw paints the blocks
 * that meet the visible area, and a tap maps its point back through the layouts to a link's URL.
 * m_loadId marks each fetch, so the answer to a superseded load is dropped.
 */
#include "kit/ui/WebView.h"

#include "kit/net/HttpClient.h"
#include "kit/net/UrlOpener.h"
#include "kit/ui/Painter.h"
#include "kit/ui/TapGestureRecognizer.h"
#include "kit/ui/TextLayout.h"

#include <algorithm>

namespace kit {

namespace {

constexpr double kListIndent = 8;

Font fontFor(const HtmlBlock& block)
{
    switch (block.kind) {
    case HtmlBlock::Kind::Heading: {
        // The level is clamped first, so level 0 gets 24 and level 9 gets 16.
        static const double sizes[] = { 24, 20, 18, 16, 16, 16 };
        return Font::boldSystem(sizes[std::clamp(block.level, 1, 6) - 1]);
    }
    case HtmlBlock::Kind::Preformatted:
        return Font::named("Courier", 14);
    case HtmlBlock::Kind::Paragraph:
    case HtmlBlock::Kind::ListItem:
        break;
    }
    return Font::system(16);
}

// What the view can show: text of any kind (an answer without a type is taken as a page).
bool isPage(const std::string& mimeType)
{
    // An empty type passes. "text/plain" is shown, while "image/png" fails the load.
    return mimeType.empty() || mimeType.starts_with("text/") || mimeType == "application/xhtml+xml";
}

} // namespace

std::shared_ptr<WebView> WebView::make(const Rect& frame)
{
    return std::make_shared<WebView>(frame);
}

WebView::WebView(const Rect& frame)
    : ScrollView(frame)
    , m_tap(TapGestureRecognizer::make())
{
    setBackgroundColor(Color::whiteColor());
    setShowsHorizontalScrollIndicator(false);
}

WebView::~WebView() = default;

// The tap needs the view's shared ownership, which a view being made does not have yet.
void WebView::didMoveToSuperview()
{
    ScrollView::didMoveToSuperview();
    // The tap is attached once only; later moves keep it. The closure holds the view weakly, so
    // the recognizer it owns does not keep it alive. A web view that never gets a superview takes
    // no taps.
    if (m_tap->view())
        return;
    std::weak_ptr<WebView> weak = std::static_pointer_cast<WebView>(shared_from_this());
    m_tap->onAction = [weak](GestureRecognizer& tap) {
        if (auto view = weak.lock())
            view->openLinkAt(tap.locationInView(view.get()));
    };
    addGestureRecognizer(m_tap);
}

void WebView::loadUrl(const std::string& url)
{
    // stopLoading raises m_loadId before it is captured, so every earlier fetch's answer sees a
    // different id and is ignored. Requires the view to be owned by a shared pointer.
    stopLoading();
    m_url = url;
    m_loading = true;
    int id = m_loadId;
    std::weak_ptr<WebView> weak = std::static_pointer_cast<WebView>(shared_from_this());
    HttpRequest request = HttpRequest::get(url, { { "Accept", "text/html,application/xhtml+xml,*/*" } });
    request.timeout = kTimeout;
    HttpClient().send(std::move(request), [weak, id, url](const HttpResult& result) {
        auto view = weak.lock();
        if (!view || view->m_loadId != id)
            return;
        // Only an answer still current clears the loading flag; stopLoading has already cleared it
        // for the dropped ones.
        view->m_loading = false;
        if (!result.succeeded())
            return view->fail(result.error->description);
        if (!isPage(result.response.mimeType()))
            return view->fail("not a page: " + result.response.mimeType());
        view->show(HtmlDocument::parse(result.response.body, result.response.charset(), url));
    });
}

void WebView::loadHtmlString(std::string_view html, const std::string& baseUrl)
{
    // Parsing happens at once, assuming UTF-8. The stopLoading call makes a fetch still under way
    // be ignored when it answers.
    stopLoading();
    m_url = baseUrl;
    show(HtmlDocument::parse(html, "utf-8", baseUrl));
}

void WebView::stopLoading()
{
    ++m_loadId;
    m_loading = false;
}

void WebView::show(HtmlDocument document)
{
    // The laid-out blocks point into m_document's blocks, so they are dropped before the document
    // is replaced. A width of -1 differs from the bounds' width, so the next layout pass lays out
    // the new document.
    m_laid.clear();
    m_document = std::move(document);
    m_laidWidth = -1;
    setContentOffset({ 0, 0 });
    setNeedsLayout();
    setNeedsDisplay();
    // Runs before that layout pass, so the content size is not yet updated when the callback sees
    // the view.
    if (onLoadFinished)
        onLoadFinished(*this);
}

void WebView::fail(const std::string& error)
{
    m_laid.clear();
    // The empty document blanks the page, and the next layout sets the content size to 0.
    m_document = {};
    m_laidWidth = -1;
    setNeedsLayout();
    setNeedsDisplay();
    if (onLoadFailed)
        onLoadFailed(*this, error);
}

void WebView::layOutBlocks(double width)
{
    m_laid.clear();
    m_laidWidth = width;
    // Blocks stack down from kMargin, each followed by kBlockSpacing, and the last one ends with
    // kMargin instead. For example, heights 20 and 30 give a content height of 2·kMargin + 50 +
    // kBlockSpacing. The text width is kept at 1 or more so that a very narrow view still lays
    // out.
    double y = kMargin;
    Color linkColor = tintColor();
    for (const auto& block : m_document.blocks()) {
        double indent = block.kind == HtmlBlock::Kind::ListItem ? kListIndent : 0;
        double textWidth = std::max(1.0, width - 2 * kMargin - indent);
        auto layout = std::make_unique<TextLayout>(block.text, fontFor(block));
        layout->setWidth(textWidth);
        layout->setLineBreakMode(LineBreakMode::WordWrap);
        for (const auto& link : block.links)
            layout->addUnderlinedSpan(link.start, link.end, linkColor);
        double height = layout->size().height;
        m_laid.push_back({ std::move(layout), { kMargin + indent, y, textWidth, height }, &block });
        y += height + kBlockSpacing;
    }
    setContentSize({ width, m_laid.empty() ? 0 : y - kBlockSpacing + kMargin });
}

void WebView::layoutSubviews()
{
    // Only a change of width lays out again, because a change of height leaves the lines as they
    // were.
    if (bounds().width() != m_laidWidth)
        layOutBlocks(bounds().width());
    ScrollView::layoutSubviews();
}

void WebView::draw(Painter& painter)
{
    // A scroll view's bounds origin is its scroll offset, so the bounds are the visible part of
    // the content, and blocks outside them are skipped.
    const Rect& visible = bounds();
    for (const auto& laid : m_laid)
        if (laid.frame.intersects(visible))
            painter.drawText(*laid.layout, laid.frame.origin, Color::blackColor());
}

std::string WebView::linkAt(Point point) const
{
    // `point` is in content coordinates. The first block whose frame holds it decides the result,
    // and a point between its characters yields no link. Link ranges are half-open: with start 5
    // and end 9, index 9 is outside.
    for (const auto& laid : m_laid) {
        if (!laid.frame.contains(point))
            continue;
        auto index = laid.layout->indexAt(point - laid.frame.origin);
        if (!index)
            return {};
        for (const auto& link : laid.block->links)
            if (*index >= link.start && *index < link.end)
                return link.url;
    }
    return {};
}

void WebView::openLinkAt(Point point)
{
    std::string url = linkAt(point);
    // Without shouldOpenLink every link opens. When it is set, returning false keeps the link from
    // opening.
    if (url.empty() || (shouldOpenLink && !shouldOpenLink(*this, url)))
        return;
    UrlOpener::open(url);
}

void WebView::automationProperties(AutomationProperties& properties) const
{
    // The URL is always listed, even when empty; the page title is listed only when the page has
    // one.
    properties.emplace_back("url", m_url);
    if (!m_document.title().empty())
        properties.emplace_back("pageTitle", m_document.title());
    ScrollView::automationProperties(properties);
}

} // namespace kit
