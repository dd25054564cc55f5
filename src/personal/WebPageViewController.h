#pragma once

#include "kit/ui/WebView.h"
#include "src/widgets/KSBBaseViewController.h"

#include <memory>
#include <string>

// A page of the web server shown in a web view under the navigation bar, addressed with the app's
// package name. The web view runs no script of the page, and a tapped link opens outside the app
// through the URL opener. A page that cannot be had leaves the view blank; nothing is shown for it.
class WebPageViewController : public KSBBaseViewController {
public:
    // `path` is appended to the web server's base address, with the package name in place of "%@".
    WebPageViewController(std::string title, std::string path);

    const std::shared_ptr<kit::WebView>& webView() const { return m_webView; }
    // The address the page loads.
    std::string pageUrl() const;

protected:
    void viewDidLoad() override;

private:
    std::string m_pageTitle;
    std::string m_path;
    std::shared_ptr<kit::WebView> m_webView;
};
