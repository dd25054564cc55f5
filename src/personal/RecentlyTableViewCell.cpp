/*
 * Builds the history row, lays out its five parts and handles its download button. The page fills
 * the picture, the labels and the record. The button's tap reads that record and makes its address
 * playable, either by rewriting it or through ResolutionChain. handOver then writes the address
 * into a copy and gives it to the delegate. prepareForReuse empties the record and the views, so a
 * reused row shows nothing of its last record until the page fills it again.
 */
#include "src/personal/RecentlyTableViewCell.h"

#include "src/api/NSStringKSB.h"
#include "src/api/ResolutionChain.h"
#include "src/store/KSBHistoryRecord.h"
#include "src/widgets/CellParts.h"
#include "src/widgets/WeakCall.h"

// Rows should come from here: the constructor alone gives the button no action and the row no
// delegate.
std::shared_ptr<RecentlyTableViewCell> RecentlyTableViewCell::make(
    std::weak_ptr<RecentlyTableViewCellDelegate> delegate)
{
    auto cell = std::make_shared<RecentlyTableViewCell>();
    cell->setDelegate(std::move(delegate));
    cell->m_recentLoadButton->addAction(kit::ControlEvent::TouchUpInside,
        weakCall(cell, &RecentlyTableViewCell::recentLoadButtonClick));
    return cell;
}

RecentlyTableViewCell::RecentlyTableViewCell()
    : kit::TableViewCell(Style::Default, kReuseIdentifier)
    , m_pictureImageView(CellParts::roundedPicture(kit::ContentMode::AspectFill))
    , m_nameLael(CellParts::label(kit::Font::boldSystem(15), kit::Color::darkGrayColor()))
    , m_numberLabel(CellParts::label(kit::Font::system(13), kit::Color::grayColor()))
    , m_timeLabel(CellParts::label(kit::Font::system(13), kit::Color::grayColor()))
    , m_recentLoadButton(kit::Button::make(kit::Button::Type::Custom))
{
    m_recentLoadButton->setImage(kit::Image::named("最近-离线缓存（下载）"));
    for (const std::shared_ptr<kit::View>& part : std::initializer_list<std::shared_ptr<kit::View>> {
             m_pictureImageView, m_nameLael, m_numberLabel, m_timeLabel, m_recentLoadButton })
        contentView()->addSubview(part);
}

void RecentlyTableViewCell::prepareForReuse()
{
    kit::TableViewCell::prepareForReuse();
    // With the record emptied, a tap on a reused row that the page has not yet filled finds no
    // string address and hands nothing over.
    m_recentDic = kit::Value();
    m_pictureImageView->setImage(kit::Image());
    m_nameLael->setText("");
    m_numberLabel->setText("");
    m_timeLabel->setText("");
    // Shown again in case the button was hidden for the previous record.
    m_recentLoadButton->setHidden(false);
}

void RecentlyTableViewCell::layoutSubviews()
{
    kit::TableViewCell::layoutSubviews();
    // Fixed left column: labels start at x 136 and are the width minus 186 wide, so on a 375-point
    // row they end at 325, clear of the 40-point button at 327 to 367.
    const double width = contentView()->bounds().width();
    m_pictureImageView->setFrame({ 10, 10, 116, 86 });
    m_nameLael->setFrame({ 136, 14, width - 186, 20 });
    m_numberLabel->setFrame({ 136, 42, width - 186, 18 });
    m_timeLabel->setFrame({ 136, 68, width - 186, 18 });
    m_recentLoadButton->setFrame({ width - 48, 33, 40, 40 });
}

void RecentlyTableViewCell::recentLoadButtonClick()
{
    // Works on a copy, so the playable address never reaches the row's own record.
    kit::Value record = m_recentDic;
    const kit::Value& address = record[KSBHistoryRecord::URLString];
    // Plain records: judgeNSStringUrl either rewrites the address or yields nothing, and then the
    // tap does nothing; a non-string address also does nothing.
    if (!record[KSBHistoryRecord::ComplexFlag].boolValue()) {
        if (auto rewritten = address.isString() ? NSStringKSB::judgeNSStringUrl(address.stringValue()) : std::nullopt)
            handOver(std::move(record), *rewritten);
        return;
    }
    // Complex records need a string address to send to ResolutionChain; the two empty strings are
    // passed as they stand.
    if (!address.isString())
        return;
    // The resolution keeps the row and its copy of the record until it ends; each tap starts its own.
    auto row = sharedFrom(this);
    // The record handed over is the copy taken at the tap, not whatever the row shows when the
    // resolution ends.
    ResolutionChain::resolve(record[KSBHistoryRecord::Id], address.stringValue(), "", "",
        [row, record](const std::string& playableUrl) { row->handOver(record, playableUrl); });
}

void RecentlyTableViewCell::handOver(kit::Value record, const std::string& playableUrl)
{
    // Only the address changes; the delegate gets every other field as recorded.
    record.set(KSBHistoryRecord::URLString, kit::Value(playableUrl));
    // A page that is gone takes nothing.
    if (auto page = delegate())
        page->LoadRecentWatch(std::move(record), *this);
}
