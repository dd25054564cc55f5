#pragma once

#include "kit/base/Value.h"
#include "kit/ui/Font.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/TableViewCell.h"
#include "src/widgets/TwoTileRows.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

// A row of the live lists: a container across the row holding two tile views side by side, each
// carrying the dictionary of its entry and showing it as a picture over lines of text, and taking
// one-tap recognisers. The second tile hides when the row holds one entry. The category row and
// the channel row differ only in their `Look` and in what a tap does. Main thread only.
class TwoTileTableViewCell : public kit::TableViewCell {
public:
    // One line of text under the picture: the entry's value under `key`, as text.
    struct Line {
        const char* key;
        kit::Font font;
        kit::Color colour;
        double height;
    };
    struct Look {
        // The entry's picture address, and what shows until it loads (or instead of it).
        const char* pictureKey;
        const char* placeholder;
        // Zero keeps the corners square.
        double pictureCornerRadius;
        std::vector<Line> lines;
    };

    const kit::Value& dic1() const { return m_dic1; }
    const kit::Value& dic2() const { return m_dic2; }
    // Fills the row with its entries.
    void setPair(const TwoTileRows::Pair& pair);

    static constexpr double kMargin = 10;

protected:
    TwoTileTableViewCell(std::string reuseIdentifier, Look look);
    // Puts a one-tap recogniser on each tile; called once the cell is shared.
    void addTileTaps();

    const std::shared_ptr<kit::View>& container() const { return m_container; }
    const std::shared_ptr<kit::View>& tile1() const { return m_tiles[0].view; }
    const std::shared_ptr<kit::View>& tile2() const { return m_tiles[1].view; }
    // Tile 0 or 1's picture and its lines, in the order of the look.
    const std::shared_ptr<kit::ImageView>& picture(std::size_t tile) const { return m_tiles.at(tile).picture; }
    const std::shared_ptr<kit::Label>& line(std::size_t tile, std::size_t line) const
    {
        return m_tiles.at(tile).lines.at(line);
    }

    virtual void handleSingleTapFrom1() = 0;
    virtual void handleSingleTapFrom2() = 0;

    void layoutSubviews() override;

private:
    struct Tile {
        std::shared_ptr<kit::View> view;
        std::shared_ptr<kit::ImageView> picture;
        std::vector<std::shared_ptr<kit::Label>> lines;
    };
    Tile makeTile() const;
    void showEntry(const Tile& tile, const kit::Value& entry) const;
    void layoutTile(const Tile& tile) const;

    Look m_look;
    std::shared_ptr<kit::View> m_container;
    std::array<Tile, 2> m_tiles;
    kit::Value m_dic1 { kit::Dictionary {} };
    kit::Value m_dic2 { kit::Dictionary {} };
};
