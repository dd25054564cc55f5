#pragma once

#include "kit/base/Value.h"
#include "kit/ui/BarButtonItem.h"
#include "kit/ui/ViewController.h"
#include "src/widgets/KSBsearchBtn.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

// The navigation-bar header the three tab pages share: from the left the drawer button, which
// opens the side drawer and carries the unread-message badge, and the logo; on the right, when
// downloads are on, the search button showing one of the server's hot terms, picked at random,
// which opens the search page with that term. Each tab page keeps a header of its own, built once
// when its view loads; the pages share only "HOTSEARCH.plist", the defaults and the shared
// state's message buttons. Main thread only.
class TabPageHeader : public std::enable_shared_from_this<TabPageHeader> {
public:
    // Whether the page writes each hot-term reply into "HOTSEARCH.plist" (the home and live
    // pages) or only reads the file (the category page).
    enum class HotTermFile { ReadAndWrite, ReadOnly };
    // Whether the page shows another random term each time it comes on screen (the home and
    // category pages) or keeps its term until the next reply (the live page).
    enum class TermOnAppear { PickAgain, Keep };

    static std::shared_ptr<TabPageHeader> make(HotTermFile file, TermOnAppear onAppear = TermOnAppear::Keep);
    TabPageHeader(HotTermFile file, TermOnAppear onAppear);

    // Puts the header onto the page's navigation item: the empty title view, the drawer button
    // with its badge drawn over it (its item joins the shared state's message buttons), the logo,
    // the search button when "IOSDownLoad" allows it, and a cached hot term.
    void setNavigtionView(const std::shared_ptr<kit::ViewController>& page);
    // The page is about to come on screen: a page that picks again shows another random term once
    // it has a list of terms ("搜索" for an empty one).
    void pageWillAppear();
    // The drawer button: opens the side drawer's left page.
    void leftbarClick();
    // The search button: pushes the search page, preset with the text the button shows.
    void RightClick();
    // Asks for the hot terms; a reply replaces the terms, picks one to show and, for a page that
    // writes the file, stores them. A failure shows its text as the error toast.
    void getHotSearch();

    // A random term; "搜索" when there is none.
    static std::string searchRom(const std::vector<std::string>& terms);

    const std::shared_ptr<KSBsearchBtn>& buttonright() const { return m_buttonright; }
    // None until read from the file or received.
    const std::optional<std::vector<std::string>>& dataHot() const { return m_dataHot; }
    // The drawer button's item, which carries the badge.
    const std::shared_ptr<kit::BarButtonItem>& menuItem() const { return m_menuItem; }

    static constexpr int kMenuItemTag = 666;
    static constexpr const char* kNoTermText = "搜索";

private:
    std::shared_ptr<kit::BarButtonItem> makeMenuItem();
    std::shared_ptr<kit::BarButtonItem> makeLogoItem(double screenWidth) const;
    void makeSearchButton(double screenWidth);
    void showBadge();
    void readCachedTerms();
    void hotTermsArrived(const kit::Value& reply);
    void showTerm();

    HotTermFile m_file;
    TermOnAppear m_onAppear;
    std::weak_ptr<kit::ViewController> m_page;
    std::shared_ptr<kit::BarButtonItem> m_menuItem;
    std::shared_ptr<KSBsearchBtn> m_buttonright;
    std::optional<std::vector<std::string>> m_dataHot;
};
