#include "src/live/LiveListTableViewCell.h"

namespace {

std::shared_ptr<kit::ImageView> makePicture()
{
    auto picture = kit::ImageView::make();
    picture->layer().setCornerRadius(LiveListTableViewCell::kPictureCornerRadius);
    picture->setClipsToBounds(true);
    return picture;
}

std::shared_ptr<kit::Label> makeLine(const kit::Font& font, const kit::Color& colour)
{
    auto label = kit::Label::make();
    label->setFont(font);
    label->setTextColor(colour);
    label->setTextAlignment(kit::TextAlignment::Center);
    return label;
}

} // namespace

std::shared_ptr<LiveListTableViewCell> LiveListTableViewCell::make(
    std::weak_ptr<LiveListTableViewCellDelegate> delegate)
{
    auto cell = std::make_shared<LiveListTableViewCell>();
    cell->setDelegate(std::move(delegate));
    cell->addTileTaps();
    return cell;
}

LiveListTableViewCell::LiveListTableViewCell()
    : TwoTileTableViewCell(kReuseIdentifier)
    , m_picture1(makePicture())
    , m_name1(makeLine(kit::Font::boldSystem(14), kit::Color::darkGrayColor()))
    , m_nowProgram1(makeLine(kit::Font::system(12), kit::Color::grayColor()))
    , m_picture2(makePicture())
    , m_name2(makeLine(kit::Font::boldSystem(14), kit::Color::darkGrayColor()))
    , m_nowProgram2(makeLine(kit::Font::system(12), kit::Color::grayColor()))
{
    for (const auto& view : { tile1(), tile2() }) {
        const Tile parts = tileParts(*view);
        view->addSubview(parts.picture);
        view->addSubview(parts.name);
        view->addSubview(parts.nowProgram);
    }
}

void LiveListTableViewCell::playWithDic(const kit::Value& channel)
{
    if (auto target = delegate())
        target->playTheLiveWithDictionary(channel);
}

void LiveListTableViewCell::handleSingleTapFrom1()
{
    playWithDic(dic1());
}

void LiveListTableViewCell::handleSingleTapFrom2()
{
    playWithDic(dic2());
}

void LiveListTableViewCell::showEntries()
{
    m_name1->setText(dic1()["Name"].decimalText());
    m_nowProgram1->setText(dic1()["NowProgram"].decimalText());
    loadPicture(m_picture1, dic1()["Picture"].stringValue(), kPlaceholder);
    m_name2->setText(dic2()["Name"].decimalText());
    m_nowProgram2->setText(dic2()["NowProgram"].decimalText());
    loadPicture(m_picture2, dic2()["Picture"].stringValue(), kPlaceholder);
}

LiveListTableViewCell::Tile LiveListTableViewCell::tileParts(const kit::View& tile) const
{
    if (&tile == tile1().get())
        return { m_picture1, m_name1, m_nowProgram1 };
    return { m_picture2, m_name2, m_nowProgram2 };
}

void LiveListTableViewCell::layoutTile(kit::View& tile)
{
    const kit::Rect area = tile.bounds();
    const Tile parts = tileParts(tile);
    const double pictureHeight = area.height() - 2 * kLineHeight;
    parts.picture->setFrame({ 0, 0, area.width(), pictureHeight });
    parts.name->setFrame({ 0, pictureHeight, area.width(), kLineHeight });
    parts.nowProgram->setFrame({ 0, pictureHeight + kLineHeight, area.width(), kLineHeight });
}
