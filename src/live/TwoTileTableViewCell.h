#pragma once

#include "kit/base/Value.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/TableViewCell.h"
#include "src/live/TwoTileRows.h"

#include <memory>
#include <string>

// What the category row and the channel row share: a container across the row holding two tile
// views side by side, each carrying the dictionary of its entry and taking one-tap recognisers.
// The second tile hides when the row holds one entry. Subclasses put their pictures and labels
// into the tiles, show the dictionaries and say what a tap does. Main thread only.
class TwoTileTableViewCell : public kit::TableViewCell {
public:
    const kit::Value& dic1() const { return m_dic1; }
    const kit::Value& dic2() const { return m_dic2; }
    // Fills the row with its entries.
    void setPair(const TwoTileRows::Pair& pair);

    static constexpr double kMargin = 10;

protected:
    explicit TwoTileTableViewCell(std::string reuseIdentifier);
    // Puts a one-tap recogniser on each tile; called once the cell is shared.
    void addTileTaps();

    const std::shared_ptr<kit::View>& container() const { return m_container; }
    const std::shared_ptr<kit::View>& tile1() const { return m_tile1; }
    const std::shared_ptr<kit::View>& tile2() const { return m_tile2; }

    virtual void handleSingleTapFrom1() = 0;
    virtual void handleSingleTapFrom2() = 0;
    // Shows dic1 and dic2 in the tiles.
    virtual void showEntries() = 0;
    // Places the tile's contents in its bounds.
    virtual void layoutTile(kit::View& tile) = 0;
    // The placeholder at once, then the picture, revalidated when cached; a URL that names no
    // picture keeps the placeholder.
    static void loadPicture(
        const std::shared_ptr<kit::ImageView>& view, const std::string& url, const char* placeholder);

    void layoutSubviews() override;

private:
    std::shared_ptr<kit::View> m_container;
    std::shared_ptr<kit::View> m_tile1;
    std::shared_ptr<kit::View> m_tile2;
    kit::Value m_dic1 { kit::Dictionary {} };
    kit::Value m_dic2 { kit::Dictionary {} };
};
