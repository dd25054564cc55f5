#include "src/live/TVLiveClassTableViewCell.h"

namespace {

std::shared_ptr<kit::Label> makeNameLabel()
{
    auto label = kit::Label::make();
    label->setFont(kit::Font::system(15));
    label->setTextColor(kit::Color::darkGrayColor());
    label->setTextAlignment(kit::TextAlignment::Center);
    return label;
}

} // namespace

std::shared_ptr<TVLiveClassTableViewCell> TVLiveClassTableViewCell::make(
    std::weak_ptr<TVLiveClassTableViewCellDelegate> delegate)
{
    auto cell = std::make_shared<TVLiveClassTableViewCell>();
    cell->setDelegate(std::move(delegate));
    cell->addTileTaps();
    return cell;
}

TVLiveClassTableViewCell::TVLiveClassTableViewCell()
    : TwoTileTableViewCell(kReuseIdentifier)
    , m_imageView1(kit::ImageView::make())
    , m_nameLabel1(makeNameLabel())
    , m_imageView2(kit::ImageView::make())
    , m_nameLabel2(makeNameLabel())
{
    view1()->addSubview(m_imageView1);
    view1()->addSubview(m_nameLabel1);
    view2()->addSubview(m_imageView2);
    view2()->addSubview(m_nameLabel2);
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
    std::weak_ptr<TVLiveClassTableViewCell> weak
        = std::static_pointer_cast<TVLiveClassTableViewCell>(shared_from_this());
    kit::View::animate(
        kHighlightDuration, [tile] { tile->setBackgroundColor(kit::Color::lightGrayColor()); },
        [weak, tile, first](bool) {
            tile->setBackgroundColor(kit::Color::whiteColor());
            if (auto self = weak.lock())
                self->playWithDic(first ? self->dic1() : self->dic2());
        });
}

// The name and the picture's address as texts, whether the server sent texts or numbers.
void TVLiveClassTableViewCell::showEntries()
{
    m_nameLabel1->setText(dic1()["Name"].decimalText());
    loadPicture(m_imageView1, dic1()["Icon"].decimalText(), kPlaceholder);
    m_nameLabel2->setText(dic2()["Name"].decimalText());
    loadPicture(m_imageView2, dic2()["Icon"].decimalText(), kPlaceholder);
}

void TVLiveClassTableViewCell::layoutTile(kit::View& tile)
{
    const kit::Rect area = tile.bounds();
    const bool first = &tile == view1().get();
    const auto& picture = first ? m_imageView1 : m_imageView2;
    const auto& name = first ? m_nameLabel1 : m_nameLabel2;
    picture->setFrame({ 0, 0, area.width(), area.height() - kNameHeight });
    name->setFrame({ 0, area.height() - kNameHeight, area.width(), kNameHeight });
}
