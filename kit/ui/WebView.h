#pragma once

#include "kit/ui/HtmlDocument.h"
#include "kit/ui/ScrollView.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kit {

class TapGestureRecognizer;
class TextLayout;

// Shows a web page as text: it fetches an http or https address through the kit's HTTP client,
// reads the page (see HtmlDocument) and lays its blocks out down the view, headings larger,
// links underlined in the tint colour; what does not fit scrolls. A tapped link opens outside
// the app through the safe URL opener. No script of the page runs. A page that cannot be had
// leaves the view blank. A new load makes the answer of an older one count for nothing.
class WebView : public ScrollView {
public:
    static std::shared_ptr<WebView> make(const Rect& frame = {});
    explicit WebView(const Rect& frame = {});
    ~WebView() override;

    void loadUrl(const std::string& url);
    // Shows markup the app has; its links resolve against `baseUrl`.
    void loadHtmlString(std::string_view html, const std::string& baseUrl = {});
    void stopLoading();
    bool isLoading() const { return m_loading; }
    // The address being loaded or shown.
    const std::string& url() const { return m_url; }
    const HtmlDocument& document() const { return m_document; }

    std::function<void(WebView&)> onLoadFinished;
    std::function<void(WebView&, const std::string& error)> onLoadFailed;
    // Asked before a tapped link leaves the app; false keeps it in. Unset: every link opens.
    std::function<bool(WebView&, const std::string& url)> shouldOpenLink;

    // The link under a point of the content, if any.
    std::string linkAt(Point point) const;

    void automationProperties(AutomationProperties& properties) const override;
    bool isAwaitingContent() const override { return isLoading(); }

    static constexpr double kMargin = 8;
    static constexpr double kBlockSpacing = 10;
    static constexpr double kTimeout = 30;

protected:
    void layoutSubviews() override;
    void draw(Painter& painter) override;
    void didMoveToSuperview() override;

private:
    struct LaidBlock {
        std::unique_ptr<TextLayout> layout;
        Rect frame;
        const HtmlBlock* block { nullptr };
    };

    void show(HtmlDocument document);
    void fail(const std::string& error);
    void layOutBlocks(double width);
    void openLinkAt(Point point);

    HtmlDocument m_document;
    std::vector<LaidBlock> m_laid;
    double m_laidWidth { -1 };
    std::string m_url;
    bool m_loading { false };
    int m_loadId { 0 };
    std::shared_ptr<TapGestureRecognizer> m_tap;
};

} // namespace kit
