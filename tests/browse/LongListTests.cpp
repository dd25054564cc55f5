/*
 * Runs the parameterised test once per entry of kLists, each on a catalogue in which one server
 * list has been lengthened to kEntries copies of a single sample. For each entry it starts the
 * server with that catalogue, shows the entry's page in navigation, and waits until replies are
 * taken in. It then lets one loop advance pass and lays the window out. The entry's check compares
 * what the page holds, shows and archives against the caps in ListLimits, and the test bounds the
 * views under the window by kViewBound.
 */
#include "CatalogueTest.h"

#include "kit/base/AppFolders.h"
#include "kit/services/RefreshControl.h"
#include "src/browse/ClassDetailsViewController.h"
#include "src/browse/ClassifyViewController.h"
#include "src/browse/KSBRecommendTableCell.h"
#include "src/browse/RecommendViewController.h"
#include "src/browse/SearchViewController.h"
#include "src/model/ListLimits.h"
#include "src/store/ArchiveFile.h"
#include "tests/support/LongLists.h"
#include "tests/support/Settling.h"

#include <filesystem>
#include <functional>

namespace {

// The length each lengthened list gets; ofEntries repeats one sample entry this many times.
constexpr std::size_t kEntries = longlists::kPageTestEntries;
// However long a list, the page holds no more views than this once idle.
constexpr std::size_t kViewBound = 3'000;

// Expects background work to be finished first, so the archive has been written before it is read;
// a failed read counts as zero entries.
std::size_t storedEntries(std::string_view file, ArchiveFile::Elements elements)
{
    EXPECT_TRUE(settling::backgroundWorkDone());
    auto list = ArchiveFile::readList(file, elements);
    return list ? list->size() : 0;
}

// Looks in the caches folder; any filesystem error gives 0 instead of throwing.
std::uintmax_t fileSize(std::string_view file)
{
    std::error_code error;
    const auto size = std::filesystem::file_size(kit::AppFolders::caches() / std::string(file), error);
    return error ? 0 : size;
}

// One list of the server lengthened to kPageTestEntries, the page that shows it, and what must hold
// once that page is idle.
struct LongList {
    // Used as the test's name suffix and by PrintTo.
    const char* name;
    // Catalogue file whose `key` entry is replaced by what `list` returns.
    const char* file;
    const char* key;
    // Builds the reply value; called once per test run.
    std::function<kit::Value()> list;
    // Builds a fresh page for each run.
    std::function<std::shared_ptr<kit::ViewController>()> page;
    // Runs on the page after it has settled and been laid out.
    std::function<void(kit::ViewController&)> check;
};

// Lets GoogleTest print a failing parameter by its name instead of its raw bytes.
void PrintTo(const LongList& list, std::ostream* out)
{
    *out << list.name;
}

// Wraps the sample in a one-element array and repeats it to kEntries.
kit::Value ofEntries(kit::Value sample)
{
    return longlists::repeated(kit::Array { std::move(sample) }, kEntries);
}

void homeAds(kit::ViewController& shown)
{
    auto& page = static_cast<RecommendViewController&>(shown);
    ASSERT_TRUE(page.dataAdverti());
    EXPECT_EQ(page.dataAdverti()->size(), ListLimits::kHomeAds);
    EXPECT_EQ(storedEntries(ArchiveFile::kAdvertiseFile, ArchiveFile::Elements::Dictionaries), ListLimits::kHomeAds);
    const auto& banner = *page.AdvertisingView();
    // The banner holds at most three page views, whatever the number of ads.
    EXPECT_LE(banner.pages().size(), 3u) << "the shown ad and its neighbours";
    // The dot count is capped at kMaxDots, not the ad count.
    EXPECT_EQ(banner.pageControl()->numberOfPages(), KSBAdvertisingView::kMaxDots);
}

void homeSections(kit::ViewController& shown)
{
    auto& page = static_cast<RecommendViewController&>(shown);
    ASSERT_TRUE(page.dataHomeType());
    EXPECT_EQ(page.dataHomeType()->size(), ListLimits::kHomeSections);
    EXPECT_EQ(storedEntries(ArchiveFile::kHomeTypeFile, ArchiveFile::Elements::Dictionaries),
        ListLimits::kHomeSections);
    // The stored section archive stays under 100,000 bytes even though the reply held kEntries
    // sections.
    EXPECT_LT(fileSize(ArchiveFile::kHomeTypeFile), 100'000u);
    // One table row per kept section.
    EXPECT_EQ(page.tableview()->numberOfRowsInSection(0), static_cast<int>(ListLimits::kHomeSections));
}

void sectionTiles(kit::ViewController& shown)
{
    auto& page = static_cast<RecommendViewController&>(shown);
    ASSERT_TRUE(page.dataHomeType());
    // The reply holds exactly one section, and its HomeVideoList is the lengthened list.
    ASSERT_EQ(page.dataHomeType()->size(), 1u);
    EXPECT_EQ((*page.dataHomeType())[0]["HomeVideoList"].count(), ListLimits::kSectionTiles);
    // Null if the first row is not a KSBRecommendTableCell, which the next assertion catches.
    auto row = std::dynamic_pointer_cast<KSBRecommendTableCell>(page.tableview()->cellForRow({ 0, 0 }));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->tiles().size(), ListLimits::kSectionTiles);
}

void homeHotTerms(kit::ViewController& shown)
{
    auto& page = static_cast<RecommendViewController&>(shown);
    ASSERT_TRUE(page.header()->dataHot());
    EXPECT_EQ(page.header()->dataHot()->size(), ListLimits::kHotTerms);
    EXPECT_EQ(storedEntries(ArchiveFile::kHotSearchFile, ArchiveFile::Elements::Texts), ListLimits::kHotTerms);
}

void searchHotTerms(kit::ViewController& shown)
{
    auto& page = static_cast<SearchViewController&>(shown);
    EXPECT_EQ(page.dataHot().size(), ListLimits::kHotTerms);
    // Only checks an upper bound, since how many cells are visible depends on the layout.
    EXPECT_LE(page.hotGrid()->collectionView()->visibleCells().size(), ListLimits::kHotTerms);
}

// Shared by Years and ChildCategories: only one of the two lists is lengthened, so each is checked
// against the cap, the buttons must match each list, and the longer one must sit exactly at the
// cap.
void filterRows(kit::ViewController& shown)
{
    auto& page = static_cast<ClassDetailsViewController&>(shown);
    EXPECT_LE(page.yearAry().size(), ListLimits::kFilterEntries);
    EXPECT_LE(page.SpeciesAry().size(), ListLimits::kFilterEntries);
    ASSERT_TRUE(page.sengmentedYear());
    EXPECT_EQ(page.sengmentedYear()->array4Btn().size(), page.yearAry().size());
    EXPECT_EQ(page.Sengmented1()->array4Btn().size(), page.SpeciesAry().size());
    EXPECT_EQ(std::max(page.yearAry().size(), page.SpeciesAry().size()), ListLimits::kFilterEntries);
}

void categories(kit::ViewController& shown)
{
    auto& page = static_cast<ClassifyViewController&>(shown);
    EXPECT_EQ(page.dataClass().size(), ListLimits::kCategories);
    EXPECT_EQ(storedEntries(ArchiveFile::kChannelFile, ArchiveFile::Elements::Dictionaries), ListLimits::kCategories);
}

// Id 1 matches the "1" key under which ChildTypes puts the lengthened list.
std::shared_ptr<kit::ViewController> categoryGrid()
{
    auto grid = std::make_shared<ClassDetailsViewController>();
    grid->setTitile("电影");
    grid->setId(1);
    return grid;
}

const LongList kLists[] = {
    { "BannerAds", "home.json", "HomeAd", [] { return ofEntries(longlists::adEntry()); },
        [] { return std::make_shared<RecommendViewController>(); }, homeAds },
    { "HomeSections", "home.json", "HomeType", [] { return ofEntries(longlists::sectionEntry()); },
        [] { return std::make_shared<RecommendViewController>(); }, homeSections },
    { "TilesOfOneSection", "home.json", "HomeType",
        [] {
            // A single section with Id 1 and three columns whose tiles are the lengthened list.
            return kit::Value(kit::Array { kit::Dictionary { { "Id", 1 }, { "Name", "栏目" }, { "Columns", 3 },
                { "HomeVideoList", ofEntries(longlists::tileEntry()) } } });
        },
        [] { return std::make_shared<RecommendViewController>(); }, sectionTiles },
    { "HotTermsOfTheHomeHeader", "home.json", "HotSearch", [] { return ofEntries(longlists::hotTermEntry()); },
        [] { return std::make_shared<RecommendViewController>(); }, homeHotTerms },
    { "HotTermsOfTheSearchPage", "home.json", "HotSearch", [] { return ofEntries(longlists::hotTermEntry()); },
        [] { return std::make_shared<SearchViewController>(); }, searchHotTerms },
    { "Years", "classes.json", "Years", [] { return ofEntries(longlists::filterEntry()); }, categoryGrid, filterRows },
    { "ChildCategories", "classes.json", "ChildTypes",
        [] {
            // ChildTypes is keyed by category id as a string; "1" is the id categoryGrid sets.
            return kit::Value(kit::Dictionary { { "1", ofEntries(longlists::filterEntry()) } });
        },
        categoryGrid, filterRows },
    { "Categories", "classes.json", "Classes", [] { return ofEntries(longlists::categoryEntry()); },
        [] { return std::make_shared<ClassifyViewController>(); }, categories },
};

class LongListTest : public CatalogueTest, public ::testing::WithParamInterface<LongList> { };

// The page takes the reply in, shows a bounded part of it, and keeps a bounded part of it.
TEST_P(LongListTest, ThePageBecomesIdleWithBoundedViewsAndRecords)
{
    const LongList& list = GetParam();
    auto options = devserver::ServerOptions::defaults();
    // The key in the named file is replaced by the built list before the server starts.
    options.dataFolder = catalogueWith(options.dataFolder, list.file, list.key, list.list());
    startServer(options);

    auto page = list.page();
    showInNavigation(page);
    ASSERT_TRUE(settling::repliesTakenIn());
    // Runs whatever falls due in the next loop step, so the page settles before it is checked.
    loop().advance(1);
    // Lays the window out so row, cell and view counts reflect the final data.
    window->layoutIfNeeded();
    list.check(*page);
    EXPECT_LT(longlists::viewsUnder(*window), kViewBound);
}

// Each instance is named after its LongList::name.
INSTANTIATE_TEST_SUITE_P(LongReplies, LongListTest, ::testing::ValuesIn(kLists),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
