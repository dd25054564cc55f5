#include "src/live/TwoTileTableViewCell.h"

#include "kit/services/ImageLoader.h"
#include "kit/ui/TapGestureRecognizer.h"

TwoTileTableViewCell::TwoTileTableViewCell(std::string reuseIdentifier)
    : kit::TableViewCell(Style::Default, std::move(reuseIdentifier))
    , m_container(kit::View::make())
    , m_tile1(kit::View::make())
    , m_tile2(kit::View::make())
{
    setSelectionStyle(SelectionStyle::None);
    for (const auto& tile : { m_tile1, m_tile2 }) {
        tile->setBackgroundColor(kit::Color::whiteColor());
        tile->setUserInteractionEnabled(true);
        m_container->addSubview(tile);
    }
    contentView()->addSubview(m_container);
}

void TwoTileTableViewCell::addTileTaps()
{
    std::weak_ptr<TwoTileTableViewCell> weak = std::static_pointer_cast<TwoTileTableViewCell>(shared_from_this());
    auto tap1 = kit::TapGestureRecognizer::make(1);
    tap1->onAction = [weak](kit::GestureRecognizer&) {
        if (auto self = weak.lock())
            self->handleSingleTapFrom1();
    };
    m_tile1->addGestureRecognizer(tap1);
    auto tap2 = kit::TapGestureRecognizer::make(1);
    tap2->onAction = [weak](kit::GestureRecognizer&) {
        if (auto self = weak.lock())
            self->handleSingleTapFrom2();
    };
    m_tile2->addGestureRecognizer(tap2);
}

void TwoTileTableViewCell::setPair(const TwoTileRows::Pair& pair)
{
    m_dic1 = pair.first;
    m_dic2 = pair.second;
    m_tile2->setHidden(!pair.hasSecond);
    showEntries();
}

void TwoTileTableViewCell::layoutSubviews()
{
    kit::TableViewCell::layoutSubviews();
    const kit::Rect area = contentView()->bounds();
    m_container->setFrame(area);
    const double tileWidth = (area.width() - 3 * kMargin) / 2;
    const double tileHeight = area.height() - kMargin;
    m_tile1->setFrame({ kMargin, kMargin / 2, tileWidth, tileHeight });
    m_tile2->setFrame({ 2 * kMargin + tileWidth, kMargin / 2, tileWidth, tileHeight });
    layoutTile(*m_tile1);
    layoutTile(*m_tile2);
}

void TwoTileTableViewCell::loadPicture(
    const std::shared_ptr<kit::ImageView>& view, const std::string& url, const char* placeholder)
{
    kit::ImageLoader::shared().load(
        view, url, kit::Image::named(placeholder), kit::ImageLoadOptions { .refreshCached = true });
}
