/*
 * Builds the live tab's category row on the two-tile base. `make` attaches the delegate and the
 * tile taps. A tap flashes the tile, then sends that tile's category dictionary to the delegate.
 */
#include "src/live/TVLiveClassTableViewCell.h"

#include "src/widgets/WeakCall.h"

// Cells come from here: `addTileTaps` needs the cell already held by a `shared_ptr`, which the
// constructor alone cannot give.
std::shared_ptr<TVLiveClassTableViewCell> TVLiveClassTableViewCell::make(
    std::weak_ptr<TVLiveClassTableViewCellDelegate> delegate)
{
    auto cell = std::make_shared<TVLiveClassTableViewCell>();
    cell->setDelegate(std::move(delegate));
    cell->addTileTaps();
    return cell;
}

// The look: the picture under "Icon" with square corners (radius 0), over one centred name line of
// `kNameHeight`.
TVLiveClassTableViewCell::TVLiveClassTableViewCell()
    : TwoTileTableViewCell(kReuseIdentifier,
        { "Icon", kPlaceholder, 0, { { "Name", kit::Font::system(15), kit::Color::darkGrayColor(), kNameHeight } } })
{
}

void TVLiveClassTableViewCell::playWithDic(const kit::Value& category)
{
    if (auto target = delegate())
        target->enterTheChannels(category);
}

void TVLiveClassTableViewCell::handleSingleTapFrom1()
{
    highlightThenOpen(view1(), true);
}

void TVLiveClassTableViewCell::handleSingleTapFrom2()
{
    highlightThenOpen(view2(), false);
}

void TVLiveClassTableViewCell::highlightThenOpen(const std::shared_ptr<kit::View>& tile, bool first)
{
    // The cell is held weakly, so a cell freed during the flash gets no delegate call. The tile is
    // held strongly, so it still turns white again.
    std::weak_ptr<TVLiveClassTableViewCell> weak = sharedFrom(this);
    kit::View::animate(
        kHighlightDuration, [tile] { tile->setBackgroundColor(kit::Color::lightGrayColor()); },
        [weak, tile, first](bool) {
            tile->setBackgroundColor(kit::Color::whiteColor());
            // `dic1()`/`dic2()` are read only when the flash ends, so a cell refilled by `setPair`
            // in that 0.1 s sends the new entry.
            if (auto self = weak.lock())
                self->playWithDic(first ? self->dic1() : self->dic2());
        });
}
