/*
 * Configures a two-tile row for channels, with the picture from Picture plus a placeholder, a bold
 * Name line and a grey NowProgram line. Each tile's tap goes to the delegate with that tile's
 * channel.
 */
#include "src/live/LiveListTableViewCell.h"

std::shared_ptr<LiveListTableViewCell> LiveListTableViewCell::make(
    std::weak_ptr<LiveListTableViewCellDelegate> delegate)
{
    auto cell = std::make_shared<LiveListTableViewCell>();
    cell->setDelegate(std::move(delegate));
    cell->addTileTaps();
    return cell;
}

LiveListTableViewCell::LiveListTableViewCell()
    : TwoTileTableViewCell(kReuseIdentifier,
        { "Picture", kPlaceholder, kPictureCornerRadius,
            { { "Name", kit::Font::boldSystem(14), kit::Color::darkGrayColor(), kLineHeight },
                { "NowProgram", kit::Font::system(12), kit::Color::grayColor(), kLineHeight } } })
{
}

void LiveListTableViewCell::playWithDic(const kit::Value& channel)
{
    // The delegate is held weakly; once it is gone, a tap does nothing.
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
