/*
 * Builds a two-tile row from a `Look`. The constructor makes the container and both tiles;
 * `setPair` keeps each tile's dictionary and shows its texts and picture. `layoutSubviews` splits
 * the row into two tiles with 10-point margins. Subclasses call `addTileTaps` once the cell is
 * shared, and implement the two tap handlers.
 */
#include "src/live/TwoTileTableViewCell.h"

#include "kit/services/ImageLoader.h"
#include "kit/ui/TapGestureRecognizer.h"
#include "src/widgets/CellParts.h"
#include "src/widgets/WeakCall.h"

TwoTileTableViewCell::TwoTileTableViewCell(std::string reuseIdentifier, Look look)
    : kit::TableViewCell(Style::Default, std::move(reuseIdentifier))
    , m_look(std::move(look))
    , m_container(kit::View::make())
    , m_tiles { makeTile(), makeTile() }
{
    // No row highlight: taps go to the tiles' own recognisers.
    setSelectionStyle(SelectionStyle::None);
    for (const Tile& tile : m_tiles)
        m_container->addSubview(tile.view);
    contentView()->addSubview(m_container);
}

TwoTileTableViewCell::Tile TwoTileTableViewCell::makeTile() const
{
    // The labels are added one per `Line`, in the look's order, so label i always matches
    // `m_look.lines[i]` in `showEntry` and `layoutTile`.
    Tile tile { kit::View::make(), kit::ImageView::make(), {} };
    tile.view->setBackgroundColor(kit::Color::whiteColor());
    tile.view->setUserInteractionEnabled(true);
    // A radius of zero or less leaves the picture unclipped with square corners.
    if (m_look.pictureCornerRadius > 0) {
        tile.picture->layer().setCornerRadius(m_look.pictureCornerRadius);
        tile.picture->setClipsToBounds(true);
    }
    tile.view->addSubview(tile.picture);
    for (const Line& line : m_look.lines) {
        auto label = CellParts::label(line.font, line.colour);
        label->setTextAlignment(kit::TextAlignment::Center);
        tile.view->addSubview(label);
        tile.lines.push_back(std::move(label));
    }
    return tile;
}

void TwoTileTableViewCell::addTileTaps()
{
    // Must run after construction: `sharedFrom` needs the cell already owned by a `shared_ptr`.
    auto self = sharedFrom(this);
    auto tap1 = kit::TapGestureRecognizer::make(1);
    // `weakCall` keeps the recognisers from holding the cell alive.
    tap1->onAction = weakCall(self, &TwoTileTableViewCell::handleSingleTapFrom1);
    tile1()->addGestureRecognizer(tap1);
    auto tap2 = kit::TapGestureRecognizer::make(1);
    tap2->onAction = weakCall(self, &TwoTileTableViewCell::handleSingleTapFrom2);
    tile2()->addGestureRecognizer(tap2);
}

void TwoTileTableViewCell::setPair(const TwoTileRows::Pair& pair)
{
    m_dic1 = pair.first;
    m_dic2 = pair.second;
    // The hidden second tile is still filled from `pair.second`, so `dic2()` holds whatever the
    // pair carried.
    tile2()->setHidden(!pair.hasSecond);
    showEntry(m_tiles[0], m_dic1);
    showEntry(m_tiles[1], m_dic2);
}

// Texts and the picture's address as texts, whether the server sent texts or numbers. The
// placeholder shows at once, then the picture, revalidated when cached; an address that names
// no picture keeps the placeholder.
void TwoTileTableViewCell::showEntry(const Tile& tile, const kit::Value& entry) const
{
    for (std::size_t i = 0; i < tile.lines.size(); ++i)
        tile.lines[i]->setText(entry[m_look.lines[i].key].decimalText());
    kit::ImageLoader::shared().load(tile.picture, entry[m_look.pictureKey].decimalText(),
        kit::Image::named(m_look.placeholder), kit::ImageLoadOptions { .refreshCached = true });
}

void TwoTileTableViewCell::layoutSubviews()
{
    kit::TableViewCell::layoutSubviews();
    const kit::Rect area = contentView()->bounds();
    m_container->setFrame(area);
    // For a 375 × 207 row, each tile is (375 − 30) / 2 = 172.5 wide and 197 tall. Tile 1 sits at x
    // 10 and tile 2 at x 192.5, both at y 5, leaving 5 points below.
    const double tileWidth = (area.width() - 3 * kMargin) / 2;
    const double tileHeight = area.height() - kMargin;
    tile1()->setFrame({ kMargin, kMargin / 2, tileWidth, tileHeight });
    tile2()->setFrame({ 2 * kMargin + tileWidth, kMargin / 2, tileWidth, tileHeight });
    for (const Tile& tile : m_tiles)
        layoutTile(tile);
}

// The lines stack along the tile's bottom; the picture takes the rest.
void TwoTileTableViewCell::layoutTile(const Tile& tile) const
{
    const kit::Rect area = tile.view->bounds();
    double linesHeight = 0;
    for (const Line& line : m_look.lines)
        linesHeight += line.height;
    // For a 197-tall tile with one 30-point line, the picture takes 0 to 167 and the label takes
    // 167 to 197.
    double top = area.height() - linesHeight;
    tile.picture->setFrame({ 0, 0, area.width(), top });
    for (std::size_t i = 0; i < tile.lines.size(); ++i) {
        tile.lines[i]->setFrame({ 0, top, area.width(), m_look.lines[i].height });
        top += m_look.lines[i].height;
    }
}
