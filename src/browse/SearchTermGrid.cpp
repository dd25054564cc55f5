/*
 * Builds a term grid: a non-scrolling white collection view placed 31 points down in its panel and
 * laid out in two columns. The grid is its own data source and delegate over a list of terms that
 * only setTerms replaces. The static block heights let the search page size the grid, its panel
 * and the surrounding block from the term count. A tap hands a copy of the term to onSelect.
 */
#include "src/browse/SearchTermGrid.h"

#include "src/browse/SearchTermCell.h"

namespace {

double rows(std::size_t terms)
{
    // Two terms per row, rounded up: 5 terms give 3 rows, and 0 terms give 0.
    const std::size_t twoTermRows = (terms + 1) / 2;
    return static_cast<double>(twoTermRows);
}

std::shared_ptr<kit::CollectionViewFlowLayout> termLayout(double width)
{
    auto layout = kit::CollectionViewFlowLayout::make();
    // Two items and three one-point gaps (the two insets and the spacing) fill the width: a
    // 300-point grid gets 148.5-point cells.
    layout->setItemSize({ (width - 3) / 2, SearchTermGrid::kRowHeight });
    layout->setMinimumLineSpacing(1);
    layout->setMinimumInteritemSpacing(1);
    layout->setSectionInset({ 1, 1, 1, 1 });
    return layout;
}

} // namespace

std::shared_ptr<SearchTermGrid> SearchTermGrid::make(double width, std::string cellIdentifier,
    std::function<std::shared_ptr<kit::CollectionViewCell>()> makeCell)
{
    auto grid = std::make_shared<SearchTermGrid>(width, cellIdentifier);
    grid->m_collectionView->registerCell(cellIdentifier, std::move(makeCell));
    // The grid serves its own collection view, so it must be owned by a shared pointer before
    // these calls; make does that.
    grid->m_collectionView->setDataSource(grid);
    grid->m_collectionView->setDelegate(grid);
    return grid;
}

SearchTermGrid::SearchTermGrid(double width, std::string cellIdentifier)
    : m_collectionView(kit::CollectionView::make({ 0, 31, width, 0 }, termLayout(width)))
    , m_cellIdentifier(std::move(cellIdentifier))
{
    m_collectionView->setBackgroundColor(kit::Color::whiteColor());
    m_collectionView->setScrollEnabled(false);
}

void SearchTermGrid::setTerms(std::vector<std::string> terms)
{
    m_terms = std::move(terms);
    m_collectionView->reloadData();
}

SearchTermGrid::Heights SearchTermGrid::hotBlock(std::size_t terms)
{
    // For 5 hot terms, 3 rows give a 158-point panel, a 128-point grid and a 168-point block.
    const double panel = kRowHeight * rows(terms) + 38;
    return { panel - 30, panel, panel + 10 };
}

SearchTermGrid::Heights SearchTermGrid::historyBlock(std::size_t terms)
{
    // For 5 history terms, 3 rows give a 151-point panel, a 121-point grid and a 171-point block.
    const double panel = kRowHeight * rows(terms) + 31;
    return { panel - 30, panel, panel + 20 };
}

int SearchTermGrid::numberOfItemsInSection(kit::CollectionView&, int)
{
    return static_cast<int>(m_terms.size());
}

std::shared_ptr<kit::CollectionViewCell> SearchTermGrid::cellForItem(kit::CollectionView& view,
    const kit::IndexPath& indexPath)
{
    auto cell = std::dynamic_pointer_cast<SearchTermCell>(view.dequeueReusableCell(m_cellIdentifier));
    // An item past the terms is left with the dequeued cell's text.
    if (cell && static_cast<std::size_t>(indexPath.item()) < m_terms.size())
        cell->title()->setText(m_terms[indexPath.item()]);
    return cell;
}

void SearchTermGrid::didSelectItem(kit::CollectionView&, const kit::IndexPath& indexPath)
{
    if (indexPath.item() < 0 || static_cast<std::size_t>(indexPath.item()) >= m_terms.size())
        return;
    // The handler may replace the terms; it gets its own copy.
    const std::string term = m_terms[indexPath.item()];
    if (onSelect)
        onSelect(term);
}
