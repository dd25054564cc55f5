/*
 * Builds the navigation-bar header of a tab page and keeps its search button showing a hot term.
 * setNavigtionView must run first: it remembers the page weakly, builds the drawer button with its
 * badge, the logo and the search button, and shows a term from the cached file. getHotSearch
 * replaces the terms with the server's list, shows one at random and, for a writing page, stores
 * them. pageWillAppear may pick again. Button actions and the reply callback hold the header only
 * weakly, so a header that is gone just ignores them.
 */
#include "src/browse/TabPageHeader.h"

#include "kit/services/BadgeView.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Screen.h"
#include "kit/ui/TapGestureRecognizer.h"
#include "src/api/KSBNetInterface.h"
#include "src/browse/SearchViewController.h"
#include "src/browse/TermList.h"
#include "src/store/AppDefaults.h"
#include "src/store/ArchiveFile.h"
#include "src/store/KSBsharedManger.h"
#include "src/widgets/AppShell.h"
#include "src/widgets/KSBBaseViewController.h"
#include "src/widgets/WeakCall.h"

#include <random>

std::shared_ptr<TabPageHeader> TabPageHeader::make(HotTermFile file, TermOnAppear onAppear)
{
    // Ownership by a shared_ptr is required: setNavigtionView calls shared_from_this, which throws
    // std::bad_weak_ptr on a header not owned that way.
    return std::make_shared<TabPageHeader>(file, onAppear);
}

TabPageHeader::TabPageHeader(HotTermFile file, TermOnAppear onAppear)
    : m_file(file)
    , m_onAppear(onAppear)
{
}

void TabPageHeader::setNavigtionView(const std::shared_ptr<kit::ViewController>& page)
{
    // Held weakly so the header never keeps its page alive; RightClick does nothing once the page
    // is gone.
    m_page = page;
    const double screenWidth = kit::Screen::main().bounds().width();
    const auto& item = page->navigationItem();
    item->setTitleView(kit::View::make({ 0, 0, 0.01, 0.01 }));

    m_menuItem = makeMenuItem();
    // The item only carries the badge's text; the badge view draws it and follows its changes.
    kit::BadgeView::attach(*m_menuItem);
    showBadge();
    item->setLeftBarButtonItems({ m_menuItem, makeLogoItem(screenWidth) });
    KSBsharedManger::startManger().appendNavItem(BadgeCarrier::of(m_menuItem));

    makeSearchButton(screenWidth);
    // The button is built either way, so showTerm still sets its text when it is not on the bar.
    if (AppDefaults::isDownloadEnabled())
        item->setRightBarButtonItem(kit::BarButtonItem::make(m_buttonright));
    else
        item->setRightBarButtonItems({});

    // The file is read only while no list is held, so terms from an earlier reply are not replaced
    // by older cached ones.
    if (!m_dataHot)
        readCachedTerms();
    // An empty list leaves the button's text as built here, whereas showTerm would write "搜索".
    if (m_dataHot && !m_dataHot->empty())
        showTerm();
}

void TabPageHeader::pageWillAppear()
{
    // A Keep page never picks here, and a page with no list yet shows nothing new.
    if (m_onAppear == TermOnAppear::PickAgain && m_dataHot)
        showTerm();
}

std::shared_ptr<kit::BarButtonItem> TabPageHeader::makeMenuItem()
{
    auto button = kit::Button::make(kit::Button::Type::Custom, { 0, 0, 40, 30 });
    button->setImage(kit::Image::named("侧拉框按钮"), kit::ControlState::Normal);
    button->setImageEdgeInsets({ 0, -7, 0, 7 });
    button->addAction(kit::ControlEvent::TouchUpInside, weakCall(shared_from_this(), &TabPageHeader::leftbarClick));
    auto menu = kit::BarButtonItem::make(button);
    menu->setTag(kMenuItemTag);
    return menu;
}

std::shared_ptr<kit::BarButtonItem> TabPageHeader::makeLogoItem(double screenWidth) const
{
    // The logo takes the width left beside the search button: on a 375-point screen, 375 / 2 - 90
    // = 97.5.
    auto logo = kit::ImageView::make({ 0, 0, screenWidth / 2 - 90, 27 });
    logo->setImage(kit::Image::named("tou"));
    logo->setContentMode(kit::ContentMode::AspectFill);
    return kit::BarButtonItem::make(logo);
}

void TabPageHeader::makeSearchButton(double screenWidth)
{
    // On a 375-point screen the button is 375 / 2 - 20 = 167.5 wide.
    m_buttonright = KSBsearchBtn::make({ 10, 0, screenWidth / 2 - 20, 30 });
    auto tap = kit::TapGestureRecognizer::make(1);
    tap->onAction = weakCall(shared_from_this(), &TabPageHeader::RightClick);
    m_buttonright->addGestureRecognizer(tap);
}

// The count is written back as read, so an absent or unreadable one is stored as "0"; any unread
// message shows as "1".
void TabPageHeader::showBadge()
{
    const std::int64_t unread = AppDefaults::newsPage();
    AppDefaults::setNewsPage(unread);
    m_menuItem->setBadgeValue(unread >= 1 ? "1" : "");
}

void TabPageHeader::readCachedTerms()
{
    if (auto cached = ArchiveFile::readList(ArchiveFile::kHotSearchFile, ArchiveFile::Elements::Texts))
        m_dataHot = TermList::textsIn(kit::Value(std::move(*cached)));
}

void TabPageHeader::leftbarClick()
{
    if (auto shell = AppShell::shared())
        shell->showLeftPage();
}

void TabPageHeader::RightClick()
{
    auto page = m_page.lock();
    auto navigation = page ? page->navigationController() : nullptr;
    if (!navigation)
        return;
    auto search = std::make_shared<SearchViewController>();
    const std::string& shown = m_buttonright->Field()->text();
    // An empty button text gives the search page no preset term rather than an empty one.
    search->setSearchString(shown.empty() ? std::nullopt : std::optional(shown));
    navigation->pushViewController(search, true);
}

void TabPageHeader::getHotSearch()
{
    KSBNetInterface::startInterface().getHotSerachWithUid(KSBsharedManger::startManger().Uid(), "1",
        [weak = weak_from_this()](bool isSuccess, const kit::Value& reply, const std::optional<std::string>& message) {
            auto self = weak.lock();
            if (!self)
                return;
            if (isSuccess)
                self->hotTermsArrived(reply);
            else
                KSBBaseViewController::showError(message.value_or(""));
        });
}

void TabPageHeader::hotTermsArrived(const kit::Value& reply)
{
    // A reply with no terms still replaces the list, and the button then shows "搜索".
    m_dataHot = TermList::hotTermsIn(reply);
    showTerm();
    if (m_file == HotTermFile::ReadAndWrite)
        ArchiveFile::store(ArchiveFile::kHotSearchFile, kit::Array(m_dataHot->begin(), m_dataHot->end()));
}

void TabPageHeader::showTerm()
{
    // A reply arriving before setNavigtionView only keeps the terms; they are shown when the
    // header is put on the page.
    if (!m_buttonright)
        return;
    m_buttonright->Field()->setText(searchRom(m_dataHot.value_or(std::vector<std::string> {})));
}

std::string TabPageHeader::searchRom(const std::vector<std::string>& terms)
{
    if (terms.empty())
        return kNoTermText;
    // One generator for all headers, seeded once; with 5 terms, the remainder picks an index from
    // 0 to 4.
    static std::mt19937 generator { std::random_device {}() };
    return terms[generator() % terms.size()];
}
