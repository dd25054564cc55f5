/*
 * Builds a home section row. The constructor creates the band's title and more button, make()
 * connects the button through a weak call, and layoutSubviews places both in the 40-point band.
 * addviewsWithColumn lays the tiles out below the band and sizes the row with heightFor. Tile taps
 * and the more button reach the delegate through weak pointers, so a freed row does nothing.
 */
#include "src/browse/KSBRecommendTableCell.h"

#include "kit/ui/Screen.h"
#include "kit/ui/TapGestureRecognizer.h"
#include "src/browse/PosterGrid.h"
#include "src/widgets/ShellColors.h"
#include "src/widgets/WeakCall.h"

namespace {

constexpr double kMoreButtonWidth = 50;

} // namespace

std::shared_ptr<KSBRecommendTableCell> KSBRecommendTableCell::make()
{
    auto row = std::make_shared<KSBRecommendTableCell>();
    row->m_moreBtn->addAction(kit::ControlEvent::TouchUpInside, weakCall(row, &KSBRecommendTableCell::clickButton));
    return row;
}

KSBRecommendTableCell::KSBRecommendTableCell()
    : kit::TableViewCell(Style::Default, kReuseIdentifier)
    , m_viewCont(kit::View::make())
    , m_head(kit::Label::make())
    , m_moreBtn(kit::Button::make(kit::Button::Type::Custom))
{
    setSelectionStyle(SelectionStyle::None);
    m_head->setFont(kit::Font::system(15));
    m_head->setTextColor(kit::Color::darkGrayColor());
    m_moreBtn->setTitle("更多");
    m_moreBtn->setTitleColor(ShellColors::accent());
    contentView()->addSubview(m_viewCont);
    m_viewCont->addSubview(m_head);
    m_viewCont->addSubview(m_moreBtn);
}

void KSBRecommendTableCell::layoutSubviews()
{
    kit::TableViewCell::layoutSubviews();
    const kit::Rect area = contentView()->bounds();
    m_viewCont->setFrame(area);
    m_head->setFrame({ 10, 0, area.width() - 20 - kMoreButtonWidth, kBandHeight });
    // The more button sits 5 points from the right edge and 5 from the band's top and bottom,
    // which makes it 30 points high.
    m_moreBtn->setFrame({ area.width() - kMoreButtonWidth - 5, 5, kMoreButtonWidth, kBandHeight - 10 });
}

void KSBRecommendTableCell::addviewsWithColumn(int column, int number)
{
    if (column != 2 && column != 3)
        return;
    removeTiles();
    const kit::Size tile = PosterGrid::rowTile(column);
    const double pitch = linePitch(column);
    for (int k = 0; k < number; ++k) {
        const int line = k / column;
        const double x = kTileSpacing + (k % column) * (tile.width + kTileSpacing);
        // Each line starts one pitch below the last, under the band.
        const double y = PosterGrid::singlePrecision(kBandHeight + line * pitch);
        m_tiles.push_back(makeTile({ x, y, tile.width, tile.height }, k + 1));
    }
    const double width = kit::Screen::main().bounds().width();
    setFrame({ 0, 0, width, heightFor(column, number) });
}

double KSBRecommendTableCell::linePitch(int column)
{
    return PosterGrid::rowTile(column).height + KSBViewMovie::nameOverhang();
}

double KSBRecommendTableCell::heightFor(int column, int number)
{
    // The number of lines is a rounded-up division: 7 tiles in 3 columns take 3 lines, and zero or
    // negative counts take none, leaving the band alone.
    const int lines = number < 1 ? 0 : (number + column - 1) / column;
    return PosterGrid::singlePrecision(lines * linePitch(column) + kBandHeight);
}

void KSBRecommendTableCell::removeTiles()
{
    for (const auto& tile : m_tiles)
        tile->removeFromSuperview();
    m_tiles.clear();
}

std::shared_ptr<KSBViewMovie> KSBRecommendTableCell::makeTile(const kit::Rect& frame, int tag)
{
    auto tile = KSBViewMovie::make(frame);
    // The tag is the tile's 1-based position, which ClickImage passes to the delegate.
    tile->setTag(tag);
    auto tap = kit::TapGestureRecognizer::make(1);
    std::weak_ptr<KSBViewMovie> weakTile = tile;
    // The handler holds both the row and the tile weakly, so the gesture keeps neither alive.
    tap->onAction = [weak = std::weak_ptr(sharedFrom(this)), weakTile](kit::GestureRecognizer&) {
        auto self = weak.lock();
        auto tapped = weakTile.lock();
        if (self && tapped)
            self->clickImage(*tapped);
    };
    tile->addGestureRecognizer(tap);
    m_viewCont->addSubview(tile);
    return tile;
}

void KSBRecommendTableCell::clickButton()
{
    if (auto target = delegate())
        target->ClickButtonMore(*this);
}

void KSBRecommendTableCell::clickImage(const KSBViewMovie& tile)
{
    if (auto target = delegate())
        target->ClickImage(*this, tile.tag());
}
