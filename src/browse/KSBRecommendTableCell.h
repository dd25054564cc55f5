#pragma once

#include "kit/ui/Button.h"
#include "kit/ui/Label.h"
#include "kit/ui/TableViewCell.h"
#include "src/browse/KSBRecommendTableCellDelegate.h"
#include "src/browse/KSBViewMovie.h"

#include <memory>
#include <vector>

// A home section's row: a 40-point band with the section's title and its more button, and under
// it the section's poster tiles in two or three columns, tagged 1 … n by their position. The owner
// sets the title, the more button's visibility and the delegate, builds the tiles, finds each by
// its tag to fill it, and sizes the table row from the row's height. Main thread only.
class KSBRecommendTableCell : public kit::TableViewCell {
public:
    // Rows are made through make(), which connects the more button.
    static std::shared_ptr<KSBRecommendTableCell> make();
    KSBRecommendTableCell();

    // Replaces the row's tiles by `number` new ones in `column` columns and sets the row's frame
    // to the lines they take plus the band. Any column count but 2 and 3 builds nothing and
    // leaves the frame as it is; no tiles give a row of the band alone.
    void addviewsWithColumn(int column, int number);
    // From one line of tiles to the next: a tile and the room its name runs below it.
    static double linePitch(int column);
    // The height addviewsWithColumn gives a row of `number` tiles in `column` (2 or 3) columns.
    static double heightFor(int column, int number);

    const std::shared_ptr<kit::View>& viewCont() const { return m_viewCont; }
    const std::shared_ptr<kit::Label>& head() const { return m_head; }
    const std::shared_ptr<kit::Button>& moreBtn() const { return m_moreBtn; }
    // The tiles of the last build, in order.
    const std::vector<std::shared_ptr<KSBViewMovie>>& tiles() const { return m_tiles; }

    std::shared_ptr<KSBRecommendTableCellDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<KSBRecommendTableCellDelegate> delegate) { m_delegate = std::move(delegate); }

    static constexpr const char* kReuseIdentifier = "KSBRecommendTableCell";
    static constexpr double kBandHeight = 40;
    static constexpr double kTileSpacing = 5;

protected:
    void layoutSubviews() override;

private:
    void clickButton();
    void clickImage(const KSBViewMovie& tile);
    void removeTiles();
    std::shared_ptr<KSBViewMovie> makeTile(const kit::Rect& frame, int tag);

    std::shared_ptr<kit::View> m_viewCont;
    std::shared_ptr<kit::Label> m_head;
    std::shared_ptr<kit::Button> m_moreBtn;
    std::vector<std::shared_ptr<KSBViewMovie>> m_tiles;
    std::weak_ptr<KSBRecommendTableCellDelegate> m_delegate;
};
