#pragma once

#include "kit/ui/CollectionView.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

// One of the search page's term grids (hot terms, history): terms two to a row in white cells of
// (W − 23) / 2 by 40, one point apart, sized by its block rather than by its content and never
// scrolling. The terms it shows change only together with its reload, so a tap always finds the
// term it was on. Main thread only.
class SearchTermGrid : public kit::CollectionViewDataSource, public kit::CollectionViewDelegate {
public:
    // Cells of `cellIdentifier` made by `makeCell` (a SearchTermCell).
    static std::shared_ptr<SearchTermGrid> make(double width, std::string cellIdentifier,
        std::function<std::shared_ptr<kit::CollectionViewCell>()> makeCell);
    SearchTermGrid(double width, std::string cellIdentifier);

    const std::shared_ptr<kit::CollectionView>& collectionView() const { return m_collectionView; }
    const std::vector<std::string>& terms() const { return m_terms; }
    // Shows the terms (reloads).
    void setTerms(std::vector<std::string> terms);

    // A term was tapped.
    std::function<void(const std::string& term)> onSelect;

    // The heights of a term block for n terms in r = ⌈n / 2⌉ rows: the grid, the white panel
    // holding heading and grid, and the whole block with its grey margin.
    struct Heights {
        double grid;
        double panel;
        double block;
    };
    static Heights hotBlock(std::size_t terms);
    static Heights historyBlock(std::size_t terms);

    static constexpr double kRowHeight = 40;

    // kit::CollectionViewDataSource, kit::CollectionViewDelegate
    int numberOfItemsInSection(kit::CollectionView&, int section) override;
    std::shared_ptr<kit::CollectionViewCell> cellForItem(kit::CollectionView&, const kit::IndexPath&) override;
    void didSelectItem(kit::CollectionView&, const kit::IndexPath&) override;

private:
    std::shared_ptr<kit::CollectionView> m_collectionView;
    std::string m_cellIdentifier;
    std::vector<std::string> m_terms;
};
