/*
 * Builds the page's address from the stored path when the view loads, not at construction, and
 * shows it in a web view sized from the screen.
 */
#include "src/personal/WebPageViewController.h"

#include "kit/ui/Screen.h"
#include "src/api/KSBConstants.h"

WebPageViewController::WebPageViewController(std::string title, std::string path)
    : m_pageTitle(std::move(title))
    , m_path(std::move(path))
{
}

std::string WebPageViewController::pageUrl() const
{
    std::string path = m_path;
    // Only the first "%@" is replaced. For example, "help/%@.html" becomes "help/", then the
    // package name, then ".html"; a path without "%@" is used as it is.
    if (const size_t slot = path.find("%@"); slot != std::string::npos)
        path.replace(slot, 2, KSBPackageName());
    return KSBWebBaseUrl() + path;
}

void WebPageViewController::viewDidLoad()
{
    KSBBaseViewController::viewDidLoad();
    setTitle(m_pageTitle);
    const kit::Rect screen = kit::Screen::main().bounds();
    // The web view is as wide as the screen and 64 points shorter than it.
    m_webView = kit::WebView::make({ 0, 0, screen.width(), screen.height() - 64 });
    view()->addSubview(m_webView);
    m_webView->loadUrl(pageUrl());
}
