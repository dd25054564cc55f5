#pragma once

#include "kit/ui/CollectionViewCell.h"
#include "kit/ui/Label.h"

#include <memory>

// A cell of the search page's term grids: one term in its label `title`.
class SearchTermCell : public kit::CollectionViewCell {
public:
    SearchTermCell();

    const std::shared_ptr<kit::Label>& title() const { return m_title; }

protected:
    void layoutSubviews() override;

private:
    std::shared_ptr<kit::Label> m_title;
};

// A hot search term.
class SearchHotCollectionViewCell : public SearchTermCell {
public:
    static constexpr const char* kReuseIdentifier = "SearchHotCollectionViewCell";
};

// A term of the search history.
class SearchOldCollectionViewCell : public SearchTermCell {
public:
    static constexpr const char* kReuseIdentifier = "SearchOldCollectionViewCell";
};
