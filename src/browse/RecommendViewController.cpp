/*
 * Drives the home page: a table of server-defined sections under an ad banner, with a back-to-top
 * footer, notice and network bars, and a pull-to-refresh header. Cached ads and sections show
 * first. Each refresh registers the device, and only a successful registration fetches ads,
 * sections, hot searches, the notice and the spread call. Each of those replies updates its own
 * view, and the ad and section replies also rewrite their cache. Taps open videos through the
 * rate-the-app gate, or open topic lists, more lists or class grids, and a disclaimer overlay may
 * ask for consent, quitting the app on refusal.
 */
#include "src/browse/RecommendViewController.h"

#include "kit/services/RefreshControl.h"
#include "kit/ui/AlertView.h"
#include "kit/ui/Application.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Screen.h"
#include "src/api/KSBNetInterface.h"
#include "src/api/NSStringKSB.h"
#include "src/api/ParamsText.h"
#include "src/browse/ClassDetailsViewController.h"
#include "src/browse/HomeSections.h"
#include "src/browse/KSBRecommendTableCell.h"
#include "src/browse/MoreAndMoreViewController.h"
#include "src/browse/RateTheAppGate.h"
#include "src/browse/RegistrationSettings.h"
#include "src/browse/VideoCollectionViewController.h"
#include "src/model/KSBHomeVideoModel.h"
#include "src/model/ListLimits.h"
#include "src/store/AppDefaults.h"
#include "src/store/ArchiveFile.h"
#include "src/store/KSBsharedManger.h"
#include "src/widgets/AppShell.h"
#include "src/widgets/ShellColors.h"
#include "src/widgets/TwoTileRows.h"
#include "src/widgets/WeakCall.h"

namespace {

std::string uid()
{
    return KSBsharedManger::startManger().Uid();
}

// The object a "Params" text names; null when it is not a text or holds no object.
kit::Value paramsOf(const kit::Value& holder)
{
    const std::string* text = holder["Params"].asString();
    if (!text)
        return {};
    // Anything ParamsText cannot turn into an object yields an empty Value.
    return ParamsText::object(*text).value_or(kit::Value {});
}

// An id or address to open: a text or a number, not empty.
bool hasText(const kit::Value& value)
{
    // Numbers count through their decimal text, so an id of 0 still passes as "0".
    return !value.decimalText().empty();
}

} // namespace

void RecommendViewController::viewDidLoad()
{
    KSBBaseViewController::viewDidLoad();
    auto self = sharedFrom(this);
    // Restores the stored user id before the first refresh sends requests with it.
    RegistrationSettings::restoreUid();
    // The bars are built into the view with this page as their delegate; updateNet checks that
    // they exist before using them.
    m_bars.emplace(view(), self);
    m_bars->setNetworkStatus(KSBsharedManger::startManger().NetworkStatus());
    if (auto shell = AppShell::shared())
        shell->setKNetdelegateRecommend(self);
    m_header->setNavigtionView(self);
    addsuViewTable();
    AppDefaults::isWiFi();
}

void RecommendViewController::viewWillAppear(bool animated)
{
    KSBBaseViewController::viewWillAppear(animated);
    m_header->pageWillAppear();
}

void RecommendViewController::addsuViewTable()
{
    m_tableview = kit::TableView::make(view()->bounds());
    m_tableview->setAutoresizingMask(kit::AutoresizingMask::FlexibleWidth | kit::AutoresizingMask::FlexibleHeight);
    m_tableview->setSeparatorStyle(kit::TableView::SeparatorStyle::None);
    m_tableview->setBackgroundColor(ShellColors::pageBackground());
    auto self = sharedFrom(this);
    m_tableview->setDataSource(self);
    m_tableview->setDelegate(self);
    // Header and footer are built before the table joins the view; readCaches then fills the
    // banner and sections from disk.
    m_tableview->setTableHeaderView(makeTableHeader());
    m_tableview->setTableFooterView(makeTableFooter());
    view()->addSubview(m_tableview);
    m_bars->setContentView(m_tableview);
    readCaches();

    m_refreshHeader = kit::RefreshControl::attachHeader(*m_tableview,
        weakCall(self, &RecommendViewController::loadNewData));
    // The first refresh starts as the table appears, and its registration reply drives every other
    // request.
    m_refreshHeader->beginRefreshing();
}

// The banner, given at first one page whose picture never loads, until real ads come.
std::shared_ptr<kit::View> RecommendViewController::makeTableHeader()
{
    const double width = kit::Screen::main().bounds().width();
    // The banner keeps a 640:280 ratio; on a 320-point screen it is 140 high.
    const kit::Rect frame { 0, 0, width, width * 280 / 640 };
    auto holder = kit::View::make(frame);
    holder->setBackgroundColor(kit::Color::clearColor());
    m_AdvertisingView = KSBAdvertisingView::make(frame);
    m_AdvertisingView->setBackgroundColor(ShellColors::pageBackground());
    m_AdvertisingView->setDelegate(sharedFrom(this));
    m_AdvertisingView->setAds({ kit::Value(kit::Dictionary { { "Picture", kit::Value("a") } }) });
    holder->addSubview(m_AdvertisingView);
    return holder;
}

std::shared_ptr<kit::View> RecommendViewController::makeTableFooter()
{
    const double width = kit::Screen::main().bounds().width();
    // 65 points high: a 10-point background strip over a 45-point white button, leaving 10 points
    // of background below it.
    auto footer = kit::View::make({ 0, 0, width, 65 });
    footer->setBackgroundColor(ShellColors::pageBackground());
    auto strip = kit::View::make({ 0, 0, width, 10 });
    strip->setBackgroundColor(ShellColors::pageBackground());
    footer->addSubview(strip);
    auto button = kit::Button::make(kit::Button::Type::Custom, { 0, 10, width, 45 });
    button->setBackgroundColor(kit::Color::whiteColor());
    button->setTitle("点击返回顶部", kit::ControlState::Normal);
    button->setTitleColor(ShellColors::accent(), kit::ControlState::Normal);
    button->titleLabel()->setFont(kit::Font::system(16));
    // The button scrolls the table back to the top through clickMoreClassify.
    button->addAction(kit::ControlEvent::TouchUpInside,
        weakCall(sharedFrom(this), &RecommendViewController::clickMoreClassify));
    footer->addSubview(button);
    return footer;
}

// The cached ads show in the banner, but taps wait for an ad reply.
void RecommendViewController::readCaches()
{
    // When a cache is missing or unreadable, the banner keeps its placeholder ad and the table
    // stays empty until a reply comes.
    if (auto ads = ArchiveFile::readList(ArchiveFile::kAdvertiseFile, ArchiveFile::Elements::Dictionaries))
        m_AdvertisingView->setAds(*ads);
    if (auto sections = ArchiveFile::readList(ArchiveFile::kHomeTypeFile, ArchiveFile::Elements::Dictionaries)) {
        m_dataHomeType = std::move(*sections);
        m_tableview->reloadData();
    }
}

void RecommendViewController::clickMoreClassify()
{
    // Jumps to the top without animation.
    m_tableview->setContentOffset({ 0, 0 }, false);
}

void RecommendViewController::loadNewData()
{
    GetDataRequest();
}

void RecommendViewController::GetDataRequest()
{
    // Each pull-down restores the stored user id again before registering.
    RegistrationSettings::restoreUid();
    KSBNetInterface::startInterface().getUserWithDevice(NSStringKSB::DeviceIdentifier(), "1",
        whilePageLives(sharedFrom(this),
            [](RecommendViewController& page, bool isSuccess, const kit::Value& reply,
                const std::optional<std::string>& message) {
                // On success the header keeps refreshing; this callback ends it only on failure.
                if (isSuccess)
                    return page.registered(reply["Data"]);
                showError(message.value_or(""));
                page.m_refreshHeader->endRefreshing();
            }));
}

void RecommendViewController::registered(const kit::Value& data)
{
    // Stores the registration first, then fires every follow-up request without waiting for the
    // previous one.
    RegistrationSettings::store(data);
    if (RegistrationSettings::allowsDisclaimer(data))
        Disclaimer();
    getadvertisingView();
    getHomeType();
    m_header->getHotSearch();
    getNoticeRequest();
    SpreadRequest();
}

// One overlay at a time, however many registrations come back while it shows.
void RecommendViewController::Disclaimer()
{
    // Shows only while the stored flag reads "0", which agreeing changes; a live m_disclaimer
    // means the overlay is already up.
    if (AppDefaults::isDisclaimer() != "0" || m_disclaimer)
        return;
    m_disclaimer = DisclaimerView::make();
    m_disclaimer->setDelegate(sharedFrom(this));
    m_disclaimer->showDisclaimerViewWithView(*view());
}

void RecommendViewController::DisclaimerViewWithAgreeClick(DisclaimerView& overlay, kit::Button&)
{
    // Agreement is stored before the overlay goes; dropping the pointer lets a later registration
    // show it again only if the flag reads "0" once more.
    AppDefaults::setIsDisclaimer(true);
    overlay.removeDisclaimerView();
    m_disclaimer.reset();
}

void RecommendViewController::DisclaimerViewWithRefuseClick(DisclaimerView&, kit::Button&)
{
    // The overlay stays up under the alert; button 0 is cancel and button 1 is quit.
    m_refuseAlert = kit::AlertView::make(kRefuseTitle, kRefuseMessage, "取消", { "退出程序" });
    m_refuseAlert->setDelegate(sharedFrom(this));
    m_refuseAlert->show();
}

void RecommendViewController::alertViewClickedButtonAtIndex(kit::AlertView&, int index)
{
    // Any button drops the alert; only index 1 quits, and cancel leaves the overlay waiting for an
    // answer.
    m_refuseAlert.reset();
    if (index == 1)
        quit();
}

// The window fades out, then the app ends through its normal shutdown.
void RecommendViewController::quit()
{
    // Without a shell window there is nothing to fade, so the app ends at once.
    auto shell = AppShell::shared();
    auto window = shell ? shell->window() : nullptr;
    if (!window)
        return kit::Application::shared().terminate();
    kit::View::animate(
        kQuitFadeDuration, [window] { window->setAlpha(0); }, [](bool) { kit::Application::shared().terminate(); });
}

void RecommendViewController::getadvertisingView()
{
    KSBNetInterface::startInterface().getHomeAdWithUid(uid(), "1",
        replyOrError(sharedFrom(this), [](RecommendViewController& page, const kit::Value& reply) {
            // The banner list is capped at ListLimits::kHomeAds dictionaries, then cached and
            // shown; setting it is also what lets adView act on taps.
            page.m_dataAdverti = TwoTileRows::dictionariesIn(reply.at({ "Data", "data" }), ListLimits::kHomeAds);
            ArchiveFile::store(ArchiveFile::kAdvertiseFile, *page.m_dataAdverti);
            page.m_AdvertisingView->setAds(*page.m_dataAdverti);
        }));
}

void RecommendViewController::getHomeType()
{
    KSBNetInterface::startInterface().getHomeTypeWithUid(uid(), "1",
        pulledListReply(sharedFrom(this), [](RecommendViewController& page, const kit::Value& reply) {
            // Each reply rebuilds the section list from the reply, overwrites the cache, and
            // reloads the table.
            page.m_dataHomeType = HomeSections::in(reply);
            ArchiveFile::store(ArchiveFile::kHomeTypeFile, *page.m_dataHomeType);
            page.m_tableview->reloadData();
        }));
}

// The notice shown stays until the reply replaces it.
void RecommendViewController::getNoticeRequest()
{
    KSBNetInterface::startInterface().getNoticeWithUid(uid(), "1",
        replyOrError(sharedFrom(this), [](RecommendViewController& page, const kit::Value& reply) {
            // Keeps the whole Data object, so a later tap on the notice can read its Url.
            page.m_noticeContents = reply["Data"];
            page.m_bars->setNotice(page.m_noticeContents["Content"].stringValue());
        }));
}

void RecommendViewController::SpreadRequest()
{
    // The reply is ignored; only sending the request matters here.
    KSBNetInterface::startInterface().getSpreadWithUid(uid(), "1",
        [](bool, const kit::Value&, const std::optional<std::string>&) {});
}

void RecommendViewController::updateNet(KSBNetworkStatus status)
{
    // A network change can arrive before viewDidLoad has built the bars.
    if (m_bars)
        m_bars->setNetworkStatus(status);
}

void RecommendViewController::KSBpromptsViewBtnClick(KSBpromptsView&, kit::Button&)
{
    // Nothing opens while the notice has no text Url; for example, before any notice reply.
    if (const std::string* url = m_noticeContents["Url"].asString())
        kit::Application::shared().openURL(*url);
}

void RecommendViewController::adView(KSBAdvertisingView&, const kit::Value& ad)
{
    // Also ignores taps when the ad reply held no ads, even while the placeholder or cached ads
    // show.
    if (!m_dataAdverti || m_dataAdverti->empty())
        return;
    // LinkType 1 opens the ad's video, 2 opens an external address from Params, and 3 opens a
    // topic list; any other type does nothing.
    switch (ad["LinkType"].integerValue()) {
    case 1:
        return openVideo(ad["Video"]);
    case 2: {
        // The parsed object is kept for as long as its address is read.
        const kit::Value params = paramsOf(ad);
        if (const std::string* url = params["url"].asString())
            kit::Application::shared().openURL(*url);
        return;
    }
    case 3: {
        const kit::Value params = paramsOf(ad);
        auto navigation = navigationController();
        // A topic needs an id to open; its title may be empty.
        if (!navigation || !hasText(params["id"]))
            return;
        auto topic = std::make_shared<VideoCollectionViewController>();
        topic->setTitleStr(params["title"].decimalText());
        topic->setTypeV(params["id"].decimalText());
        navigation->pushViewController(topic, true);
        return;
    }
    default:
        return;
    }
}

void RecommendViewController::ClickButtonMore(KSBRecommendTableCell& row)
{
    const kit::Value section = sectionOf(row);
    SelectTheJumpWithClass(section, paramsOf(section));
}

// The page the section's "IosControl" names, for the target its "Params" name; nothing for any
// other page or a target without an id.
void RecommendViewController::SelectTheJumpWithClass(const kit::Value& section, const kit::Value& params)
{
    auto navigation = navigationController();
    // Checked first, so neither page is built without an id; here the keys are "Id" and "Name",
    // capitalised unlike the ad's Params.
    if (!navigation || !hasText(params["Id"]))
        return;
    const std::string control = section["IosControl"].stringValue();
    if (control == "MoreAndMoreViewController") {
        auto more = std::make_shared<MoreAndMoreViewController>();
        more->setTitleStr(params["Name"].decimalText());
        more->setTypeV(params["Id"].decimalText());
        navigation->pushViewController(more, true);
    } else if (control == "ClassDetailsViewController") {
        auto grid = std::make_shared<ClassDetailsViewController>();
        grid->setTitile(params["Name"].decimalText());
        // The class grid takes the raw Id value rather than its text.
        grid->setId(params["Id"]);
        navigation->pushViewController(grid, true);
    }
}

void RecommendViewController::ClickImage(KSBRecommendTableCell& row, int tag)
{
    // Tags count from 1, so tag 1 is HomeVideoList item 0; tags of 0 and below open nothing.
    if (tag < 1)
        return;
    const kit::Value section = sectionOf(row);
    // item refers into the local copy of the section, which lives to the end of the method.
    const kit::Value& item = section["HomeVideoList"][static_cast<std::size_t>(tag - 1)];
    if (item.isDictionary())
        openVideo(item["Video"]);
}

void RecommendViewController::openVideo(const kit::Value& video)
{
    RateTheAppGate::open(KSBVideoInfoModel::initWithDict(video), shared_from_this());
}

kit::Value RecommendViewController::sectionOf(KSBRecommendTableCell& row)
{
    // A cell no longer in the table, or a row past the sections after a reload shrank them, gives
    // a null section.
    auto indexPath = m_tableview->indexPathForCell(row);
    if (!indexPath || !m_dataHomeType || static_cast<std::size_t>(indexPath->row) >= m_dataHomeType->size())
        return {};
    return (*m_dataHomeType)[static_cast<std::size_t>(indexPath->row)];
}

int RecommendViewController::numberOfRowsInSection(kit::TableView&, int)
{
    return m_dataHomeType ? static_cast<int>(m_dataHomeType->size()) : 0;
}

std::shared_ptr<kit::TableViewCell> RecommendViewController::cellForRow(kit::TableView& table,
    const kit::IndexPath& indexPath)
{
    auto row = std::dynamic_pointer_cast<KSBRecommendTableCell>(
        table.dequeueReusableCell(KSBRecommendTableCell::kReuseIdentifier));
    // Makes a fresh row when none is free to reuse.
    if (!row)
        row = KSBRecommendTableCell::make();
    // Rows exist only while m_dataHomeType holds sections, since the row count is zero without it.
    const kit::Value& section = (*m_dataHomeType)[static_cast<std::size_t>(indexPath.row)];
    const kit::Value& items = section["HomeVideoList"];
    row->setDelegate(sharedFrom(this));
    row->head()->setText(section["Name"].stringValue());
    row->moreBtn()->setHidden(!section["HasMore"].boolValue());
    // Builds the tile grid from the section's column count and item count before any tile is
    // filled.
    row->addviewsWithColumn(static_cast<int>(section["Columns"].integerValue()), static_cast<int>(items.count()));
    // Fills as many tiles as the row built, each with the item at its own index.
    for (std::size_t k = 0; k < row->tiles().size(); ++k)
        row->tiles()[k]->setRecommendDataVideoInfoWithInfo(KSBHomeVideoModel::initWithDict(items[k]));
    return row;
}

std::optional<double> RecommendViewController::heightForRow(kit::TableView&, const kit::IndexPath& indexPath)
{
    // Called only for rows the table counted, so the section exists.
    return rowHeight((*m_dataHomeType)[static_cast<std::size_t>(indexPath.row)]);
}

double RecommendViewController::rowHeight(const kit::Value& section)
{
    constexpr double kBand = KSBRecommendTableCell::kBandHeight;
    constexpr double kStrip = 10;
    const std::int64_t columns = section["Columns"].integerValue();
    const auto items = static_cast<int>(section["HomeVideoList"].count());
    // A column count other than 2 or 3 gets only the header band and the 10-point strip; 4
    // columns, for example, shows no tiles.
    if (columns != 2 && columns != 3)
        return kBand + kStrip;
    // Tile rows take KSBRecommendTableCell::heightFor for their columns and items, plus the
    // 10-point strip below the row.
    return KSBRecommendTableCell::heightFor(static_cast<int>(columns), items) + kStrip;
}
