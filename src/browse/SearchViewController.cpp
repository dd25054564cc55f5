/*
 * Runs the search page. Over the ad banner at the bottom it shows one of three layers: the main
 * table with the hot and history term blocks, the suggestion table while typing, and the results
 * grid after a submit. Hot terms come from the server on each pull, and the history comes from the
 * history file on each appearance. Typing asks for suggestions under a request generation, so only
 * the latest answer reloads the table. A submit, whether from the box, a term tile or a
 * suggestion, records the term, ends pending suggestions and restarts the paged results, whose
 * replies a page counter filters.
 */
#include "src/browse/SearchViewController.h"

#include "kit/base/Settings.h"
#include "kit/ui/BarButtonItem.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/NavigationItem.h"
#include "kit/ui/Screen.h"
#include "src/api/KSBNetInterface.h"
#include "src/browse/KSBRecommendCollectionCell.h"
#include "src/browse/PosterGrid.h"
#include "src/browse/RateTheAppGate.h"
#include "src/browse/SearchHistoryFile.h"
#include "src/browse/SearchTermCell.h"
#include "src/browse/TermList.h"
#include "src/store/KSBsharedManger.h"
#include "src/widgets/ShellColors.h"
#include "src/widgets/WeakCall.h"

namespace {

const kit::Color kRuleColor = kit::Color::rgb(210, 210, 210);
const kit::Color kHeadingColor = kit::Color::rgb(134, 135, 142);
constexpr int kBannerType = 1;
constexpr int kBannerPosition = 128;
constexpr double kSuggestionRowHeight = 44;
constexpr double kSuggestionHeaderHeight = 0.1;
const char* const kSuggestionCell = "cell";

kit::Size screenSize()
{
    return kit::Screen::main().bounds().size;
}

std::string decimal(std::int64_t number)
{
    return std::to_string(number);
}

// The texts of a reply's "Data"."data"; a reply without that list counts as an empty one.
std::vector<std::string> textsIn(const kit::Value& reply)
{
    return TermList::textsIn(reply.at({ "Data", "data" }));
}

std::shared_ptr<kit::Label> makeHeading(const kit::Rect& frame, const char* text)
{
    auto label = kit::Label::make(frame);
    label->setText(text);
    label->setFont(kit::Font::system(12));
    label->setTextColor(kHeadingColor);
    label->setAlpha(0.7);
    return label;
}

// Fits a term block to its terms: the grid under the heading, the white panel round it and the
// block the main table holds.
void fitTermBlock(const SearchTermGrid::Heights& heights, SearchTermGrid& grid, kit::View& panel, kit::View& block)
{
    const double width = screenSize().width;
    // The grid starts 31 points down in the panel, below the 30-point heading. The panel sits 10
    // points in from the block's edges.
    grid.collectionView()->setFrame({ 0, 31, width - 20, heights.grid });
    panel.setFrame({ 10, 10, width - 20, heights.panel });
    block.setFrame({ 0, 0, width, heights.block });
}

std::shared_ptr<kit::View> makeRule(double width)
{
    // Spans the panel less 10 points at each side, since the panel is width − 20 wide.
    auto rule = kit::View::make({ 10, 30, width - 40, 2 });
    rule->setBackgroundColor(kRuleColor);
    return rule;
}

} // namespace

void SearchViewController::viewDidLoad()
{
    KSBBaseViewController::viewDidLoad();
    // Set so that the first change the box reports opens no suggestions.
    m_first = true;
    setNavgtionView();
    addSubViews();
}

void SearchViewController::viewWillAppear(bool animated)
{
    KSBBaseViewController::viewWillAppear(animated);
    getOldSearch();
}

// The box takes the keyboard once it is first in the window; coming back from a result leaves the
// page as it was (taking the focus again would turn the results into suggestions).
void SearchViewController::viewDidAppear(bool animated)
{
    KSBBaseViewController::viewDidAppear(animated);
    if (m_keyboardTaken)
        return;
    // Set once and never cleared, so only the first appearance focuses the box.
    m_keyboardTaken = true;
    m_searchField->Field()->becomeFirstResponder();
}

bool SearchViewController::goBack()
{
    // Going back goes through the 取消 button, whose action pops the page.
    return m_searchCanenlRight->activate();
}

void SearchViewController::setNavgtionView()
{
    const double width = screenSize().width;
    m_searchCanenlRight = kit::Button::make(kit::Button::Type::System, { 0, 0, 40, 44 });
    m_searchCanenlRight->setTitle("取消");
    m_searchCanenlRight->titleLabel()->setFont(kit::Font::system(17));
    m_searchCanenlRight->addAction(kit::ControlEvent::TouchUpInside,
        weakCall(sharedFrom(this), &SearchViewController::rightClick));
    navigationItem()->setRightBarButtonItem(kit::BarButtonItem::make(m_searchCanenlRight));

    auto holder = kit::View::make({ 0, 0, width - 80, 35 });
    m_searchField = KSBSearchTextField::make({ 0, 0, width - 80, 35 });
    m_searchField->setDelegate(sharedFrom(this));
    const auto& field = m_searchField->Field();
    field->setPlaceholder("请输入要搜索的关键词");
    field->setPlaceholderColor(kRuleColor);
    // A search text set before the view loads fills the box.
    field->setText(m_searchString.value_or(""));
    holder->addSubview(m_searchField);
    // In place of the back item: "取消" is the way back.
    navigationItem()->setLeftBarButtonItem(kit::BarButtonItem::make(holder));
}

void SearchViewController::addSubViews()
{
    view()->setBackgroundColor(ShellColors::pageBackground());
    makeMainTable();
    makeTermBlocks();
    // Attached only after the term blocks exist, since its action, loadNewData, reloads them. It
    // starts in its refreshing state as the page opens.
    m_refreshHeader = kit::RefreshControl::attachHeader(*m_tableview,
        weakCall(sharedFrom(this), &SearchViewController::loadNewData));
    m_refreshHeader->beginRefreshing();
    // The banner, the suggestion table and the results grid are added after the main table, so
    // they lie above it in the view.
    makeAdBanner();
    makeSuggestTable();
    makeResultsGrid();
}

// The main table holds no rows: the hot block is its header, the history block its footer.
void SearchViewController::makeMainTable()
{
    const kit::Rect bounds = view()->bounds();
    // Leaves room for the ad banner along the bottom; adBannerDidDeleteAd gives that room back.
    m_tableview = kit::TableView::make({ 0, 0, bounds.width(), bounds.height() - kAdHeight });
    m_tableview->setAutoresizingMask(kit::AutoresizingMask::FlexibleWidth | kit::AutoresizingMask::FlexibleHeight);
    m_tableview->setBackgroundColor(ShellColors::pageBackground());
    m_tableview->setSeparatorStyle(kit::TableView::SeparatorStyle::None);
    m_tableview->setAlwaysBounceVertical(true);
    view()->addSubview(m_tableview);
}

void SearchViewController::makeTermBlocks()
{
    const double width = screenSize().width;
    auto self = sharedFrom(this);
    // Both grids hand a tapped term to chooseTerm, which puts it in the box and searches it.
    auto choose = weakCall(self, &SearchViewController::chooseTerm);

    // Heights start at zero; the reload methods size the blocks from the term counts.
    m_headerView = kit::View::make({ 0, 0, width, 0 });
    m_headerView->setBackgroundColor(ShellColors::pageBackground());
    m_view1 = kit::View::make({ 10, 10, width - 20, 0 });
    m_view1->setBackgroundColor(kit::Color::whiteColor());
    m_hotGrid = SearchTermGrid::make(width - 20, SearchHotCollectionViewCell::kReuseIdentifier,
        [] { return std::make_shared<SearchHotCollectionViewCell>(); });
    m_hotGrid->onSelect = choose;
    m_view1->addSubview(makeHeading({ 10, 1, width - 20, 30 }, "热门搜索"));
    m_view1->addSubview(m_hotGrid->collectionView());
    m_view1->addSubview(makeRule(width));
    m_headerView->addSubview(m_view1);

    m_footerView = kit::View::make({ 0, 0, width, 0 });
    m_footerView->setBackgroundColor(ShellColors::pageBackground());
    m_view2 = kit::View::make({ 10, 10, width - 20, 0 });
    m_view2->setBackgroundColor(kit::Color::whiteColor());
    const double half = (width - 20) / 2;
    // The clear button takes the right half of the panel, stopping 20 points short of its edge,
    // beside the heading on the left half.
    m_headerDeleteB = kit::Button::make(kit::Button::Type::Custom, { half, 1, half - 20, 30 });
    m_headerDeleteB->setTitle("清空记录");
    m_headerDeleteB->setTitleColor(ShellColors::accent());
    m_headerDeleteB->titleLabel()->setFont(kit::Font::system(12));
    m_headerDeleteB->setContentHorizontalAlignment(kit::Button::HorizontalAlignment::Right);
    m_headerDeleteB->addAction(kit::ControlEvent::TouchUpInside, weakCall(self, &SearchViewController::DeleteOldClick));
    m_historyGrid = SearchTermGrid::make(width - 20, SearchOldCollectionViewCell::kReuseIdentifier,
        [] { return std::make_shared<SearchOldCollectionViewCell>(); });
    m_historyGrid->onSelect = choose;
    m_view2->addSubview(makeHeading({ 10, 1, half - 10, 30 }, "历史搜索"));
    m_view2->addSubview(m_headerDeleteB);
    m_view2->addSubview(m_historyGrid->collectionView());
    m_view2->addSubview(makeRule(width));
    m_footerView->addSubview(m_view2);

    // Sizes both blocks for the terms held now, none on first load, and installs them as the
    // table's header and footer.
    reloadHotSearchData();
    reloadOldSearchData();
}

void SearchViewController::makeAdBanner()
{
    const kit::Rect bounds = view()->bounds();
    m_advertisingView = kit::View::make({ 0, bounds.height() - kAdHeight, bounds.width(), kAdHeight });
    m_advertisingView->setAutoresizingMask(
        kit::AutoresizingMask::FlexibleWidth | kit::AutoresizingMask::FlexibleTopMargin);
    view()->addSubview(m_advertisingView);
    auto self = sharedFrom(this);
    // The page is both the banner's delegate and its browser delegate; the key comes from the app
    // settings.
    m_adBanner = kit::AdBannerView::make(kit::Settings::shared().adKey(), kBannerType, self, kBannerPosition);
    m_adBanner->setBrowserDelegate(self);
    m_adBanner->setFrame(m_advertisingView->bounds());
    m_adBanner->setAutoresizingMask(kit::AutoresizingMask::FlexibleWidth | kit::AutoresizingMask::FlexibleHeight);
    m_advertisingView->addSubview(m_adBanner);
}

void SearchViewController::makeSuggestTable()
{
    // Covers the whole view and stays hidden until typing brings up suggestions.
    m_suggestTableview = kit::TableView::make(view()->frame(), kit::TableView::Style::Grouped);
    m_suggestTableview->setBackgroundColor(kit::Color::whiteColor());
    m_suggestTableview->setHidden(true);
    m_suggestTableview->registerCell(kSuggestionCell,
        [] { return kit::TableViewCell::make(kit::TableViewCell::Style::Value1, kSuggestionCell); });
    auto self = sharedFrom(this);
    m_suggestTableview->setDataSource(self);
    m_suggestTableview->setDelegate(self);
    view()->addSubview(m_suggestTableview);
}

void SearchViewController::makeResultsGrid()
{
    const kit::Size screen = screenSize();
    // Hidden until the first submit.
    m_resultscollection = kit::CollectionView::make({ 0, 0, screen.width, screen.height - 104 },
        PosterGrid::layout(PosterGrid::threeColumnItem(), 1));
    m_resultscollection->setBackgroundColor(ShellColors::pageBackground());
    m_resultscollection->setHidden(true);
    m_resultscollection->setAlwaysBounceVertical(true);
    m_resultscollection->registerCell(kResultCellIdentifier,
        [] { return std::make_shared<KSBRecommendCollectionCell>(); });
    auto self = sharedFrom(this);
    m_resultscollection->setDataSource(self);
    m_resultscollection->setDelegate(self);
    // The footer pull asks for the next page of the submitted term.
    m_refreshFooter = kit::RefreshControl::attachFooter(*m_resultscollection,
        weakCall(self, &SearchViewController::loadMoreData));
    view()->addSubview(m_resultscollection);
}

// Hot terms and history

void SearchViewController::loadNewData()
{
    getHotSearch();
    getOldSearch();
}

void SearchViewController::getHotSearch()
{
    KSBNetInterface::startInterface().getHotSerachWithUid(KSBsharedManger::startManger().Uid(), "1",
        pulledListReply(sharedFrom(this), [](SearchViewController& page, const kit::Value& reply) {
            // The hot terms replace the old list, and the block is resized before the grid shows
            // them.
            page.m_dataHot = TermList::hotTermsIn(reply);
            page.reloadHotSearchData();
        }));
}

void SearchViewController::getOldSearch()
{
    // Reading without a term also creates an empty history file when there is none.
    m_dataOld = SearchHistoryFile::writeAndRead(std::nullopt);
    reloadOldSearchData();
}

void SearchViewController::reloadHotSearchData()
{
    fitTermBlock(SearchTermGrid::hotBlock(m_dataHot.size()), *m_hotGrid, *m_view1, *m_headerView);
    // The block is fitted before it becomes the header and before the grid reloads.
    m_tableview->setTableHeaderView(m_headerView);
    m_hotGrid->setTerms(m_dataHot);
}

void SearchViewController::reloadOldSearchData()
{
    fitTermBlock(SearchTermGrid::historyBlock(m_dataOld.size()), *m_historyGrid, *m_view2, *m_footerView);
    m_tableview->setTableFooterView(m_footerView);
    m_historyGrid->setTerms(m_dataOld);
}

void SearchViewController::DeleteOldClick()
{
    // Clears the list in memory first, so the block shrinks to no rows even when the file removal
    // fails.
    m_dataOld.clear();
    SearchHistoryFile::remove();
    reloadOldSearchData();
}

// Typing

void SearchViewController::KSBSearchFieldSearchValueChanged(KSBSearchTextField&, kit::TextField& field)
{
    const std::string& text = field.text();
    // An emptied box goes back to the term blocks and leaves m_first as it is.
    if (text.empty())
        return showHome();
    if (m_first) {
        // The box taking the focus with its preset text, or the first character typed.
        m_first = false;
        return;
    }
    // Text set while the box lacks the focus, as chooseTerm does after resigning it, opens no
    // suggestions.
    if (!field.isFirstResponder())
        return;
    showSuggestions();
    getSuggestSearchWithKey(text);
}

// The rows on screen stay until the new suggestions arrive, and change only with the reload.
void SearchViewController::getSuggestSearchWithKey(const std::string& text)
{
    // Each keystroke begins a generation, and a reply counts only if no later keystroke or submit
    // began another. Typing "a" then "ab" gives generations n and n + 1, so a late reply for "a"
    // is dropped.
    const std::uint64_t generation = m_suggestions.next();
    KSBNetInterface::startInterface().getSuggestSearchWithUid(KSBsharedManger::startManger().Uid(), text, "1", "1",
        whilePageLives(sharedFrom(this),
            [generation](SearchViewController& page, bool isSuccess, const kit::Value& reply,
                const std::optional<std::string>&) {
                // A failed reply keeps the rows already on screen.
                if (!isSuccess || !page.m_suggestions.isCurrent(generation))
                    return;
                page.m_suggestSearch = textsIn(reply);
                page.m_suggestTableview->reloadData();
            }));
}

bool SearchViewController::KSBSearchFieldTextFieldShouldReturn(KSBSearchTextField&, kit::TextField& field)
{
    // With an empty box nothing is submitted, so the return key never shows the empty-term error.
    if (!field.text().empty())
        searchCotol(field.text());
    return true;
}

// Back to the terms; results on screen stay on top and the icon keeps its state.
void SearchViewController::KSBSearchFieldClearClik(KSBSearchTextField&, kit::Button&)
{
    m_suggestTableview->setHidden(true);
    m_tableview->setHidden(false);
}

void SearchViewController::chooseTerm(const std::string& term)
{
    const auto& field = m_searchField->Field();
    field->resignFirstResponder();
    field->setText(term);
    m_searchField->vi()->setHidden(true);
    m_searchField->clearBtn()->setHidden(false);
    searchCotol(field->text());
}

// Submitting and results

void SearchViewController::searchCotol(const std::string& term)
{
    // The keyboard closes even when the term is refused.
    m_searchField->Field()->resignFirstResponder();
    // An empty term shows kEmptyTermText and leaves the history and the results untouched.
    if (term.empty())
        return showError(kEmptyTermText);
    // The returned list is unused here; the history block is read again on the next appearance or
    // pull.
    SearchHistoryFile::writeAndRead(term);
    m_submittedTerm = term;
    // A suggestion still on its way belongs to the typing that this submit ends.
    m_suggestions.next();
    loadNewDataresult();
}

void SearchViewController::loadNewDataresult()
{
    showResults();
    // The old results are cleared and drawn empty before page 1 is asked for, so nothing of the
    // previous term stays on screen while loading.
    m_dataSearch.clear();
    m_resultscollection->reloadData();
    // restart begins a new run of pages, so replies for pages of the previous term are not
    // accepted.
    searchDataWithText(m_submittedTerm, m_typenumber, m_pages.restart());
}

void SearchViewController::loadMoreData()
{
    searchDataWithText(m_submittedTerm, m_typenumber, m_pages.next());
}

void SearchViewController::searchDataWithText(const std::string& text, std::int64_t type, PageCounter::Request request)
{
    // Only a first page shows the loading indicator, and only its reply hides it.
    if (request.page == 1)
        showLoading();
    KSBNetInterface::startInterface().getSerachWithUid(KSBsharedManger::startManger().Uid(), text, decimal(type),
        decimal(type), "1", decimal(request.page),
        whilePageLives(sharedFrom(this),
            [request](SearchViewController& page, bool isSuccess, const kit::Value& reply,
                const std::optional<std::string>& message) {
                page.resultsArrived(request, isSuccess, reply, message);
            }));
}

// Every reply ends its indicator and the footer; only the page the results wait for since the
// last submit changes them.
void SearchViewController::resultsArrived(PageCounter::Request request, bool isSuccess, const kit::Value& reply,
    const std::optional<std::string>& message)
{
    if (request.page == 1)
        hiddenLoading();
    m_refreshFooter->endRefreshing();
    if (!m_pages.accepts(request))
        return;
    if (!isSuccess)
        return showError(message.value_or(""));
    // Records are appended in arrival order. A reply without the list adds nothing, but it still
    // reloads the grid and advances the counter.
    if (const kit::Array* records = reply.at({ "Data", "data" }).asArray())
        m_dataSearch.insert(m_dataSearch.end(), records->begin(), records->end());
    m_resultscollection->reloadData();
    // The no-results message shows only when the whole run holds nothing; an empty later page adds
    // no message.
    if (m_dataSearch.empty())
        showError(kNoResultsText);
    // Only an accepted, successful reply advances the counter; a refused or failed one leaves it
    // where it was.
    m_pages.advance();
}

void SearchViewController::rightClick()
{
    // Does nothing when the page has no navigation controller.
    if (auto navigation = navigationController())
        navigation->popViewController(true);
}

void SearchViewController::showHome()
{
    // Only this layer shows vi again; showSuggestions hides it and showResults leaves it as it is.
    m_searchField->vi()->setHidden(false);
    m_tableview->setHidden(false);
    m_suggestTableview->setHidden(true);
    m_resultscollection->setHidden(true);
}

void SearchViewController::showSuggestions()
{
    m_searchField->vi()->setHidden(true);
    m_tableview->setHidden(true);
    m_resultscollection->setHidden(true);
    m_suggestTableview->setHidden(false);
}

void SearchViewController::showResults()
{
    // The box keeps its text and icons, so the submitted term stays visible over the results.
    m_tableview->setHidden(true);
    m_suggestTableview->setHidden(true);
    m_resultscollection->setHidden(false);
}

// The suggestion table

int SearchViewController::numberOfRowsInSection(kit::TableView&, int)
{
    return static_cast<int>(m_suggestSearch.size());
}

std::shared_ptr<kit::TableViewCell> SearchViewController::cellForRow(kit::TableView& table,
    const kit::IndexPath& indexPath)
{
    auto cell = table.dequeueReusableCell(kSuggestionCell);
    if (cell && static_cast<std::size_t>(indexPath.row) < m_suggestSearch.size())
        cell->textLabel()->setText(m_suggestSearch[indexPath.row]);
    return cell;
}

std::optional<double> SearchViewController::heightForRow(kit::TableView&, const kit::IndexPath&)
{
    return kSuggestionRowHeight;
}

std::optional<double> SearchViewController::heightForHeaderInSection(kit::TableView&, int)
{
    return kSuggestionHeaderHeight;
}

// The row's text as shown goes into the box and is searched.
void SearchViewController::didSelectRow(kit::TableView&, const kit::IndexPath& indexPath)
{
    // A row outside the current suggestions is ignored.
    if (indexPath.row < 0 || static_cast<std::size_t>(indexPath.row) >= m_suggestSearch.size())
        return;
    const std::string term = m_suggestSearch[indexPath.row];
    m_searchField->Field()->setText(term);
    searchCotol(term);
    // The table is already hidden by showResults; the reload redraws it from the suggestions,
    // which the submit leaves in place.
    m_suggestTableview->reloadData();
}

// The results grid

int SearchViewController::numberOfItemsInSection(kit::CollectionView&, int)
{
    return static_cast<int>(m_dataSearch.size());
}

std::shared_ptr<kit::CollectionViewCell> SearchViewController::cellForItem(kit::CollectionView& grid,
    const kit::IndexPath& indexPath)
{
    auto cell = std::dynamic_pointer_cast<KSBRecommendCollectionCell>(grid.dequeueReusableCell(kResultCellIdentifier));
    if (cell)
        cell->collectionView()->setDataVideoInfoWithInfo(
            KSBVideoInfoModel::initWithDict(m_dataSearch[indexPath.item()]));
    return cell;
}

// Results open the play page at once, never the rate-the-app page.
void SearchViewController::didSelectItem(kit::CollectionView&, const kit::IndexPath& indexPath)
{
    if (indexPath.item() < 0 || static_cast<std::size_t>(indexPath.item()) >= m_dataSearch.size())
        return;
    RateTheAppGate::openDirectly(KSBVideoInfoModel::initWithDict(m_dataSearch[indexPath.item()]), shared_from_this());
}

// The ad banner

void SearchViewController::adBannerDidDeleteAd(kit::AdBannerView&)
{
    const kit::Rect bounds = view()->bounds();
    constexpr double collapsed = 0.1;
    // The ad area shrinks to a 0.1-point strip at the bottom, and the main table takes the rest of
    // the view. The suggestion table and the results grid keep their frames.
    m_advertisingView->setFrame({ 0, bounds.height() - collapsed, bounds.width(), collapsed });
    m_tableview->setFrame({ 0, 0, bounds.width(), bounds.height() - collapsed });
}

std::shared_ptr<kit::ViewController> SearchViewController::viewControllerForPresentingAds()
{
    // Ads are presented from this page.
    return shared_from_this();
}
