#include "src/offline/OffLineTableViewCell.h"

#include "kit/ui/Image.h"
#include "kit/ui/TextLayout.h"
#include "src/store/KSBDownloadRecord.h"
#include "src/widgets/CellParts.h"
#include "src/widgets/ShellColors.h"
#include "src/widgets/WeakCall.h"

#include <algorithm>
#include <cmath>

OffLineTableViewCell::OffLineTableViewCell()
    : kit::TableViewCell(Style::Default, kReuseIdentifier)
    , m_backview(CellParts::roundedPanel())
    , m_pictureImageView(CellParts::roundedPicture(kit::ContentMode::ScaleToFill))
    , m_nameLabel(CellParts::label(kit::Font::system(15), kit::Color::blackColor()))
    , m_numberLabel(CellParts::label(kit::Font::system(13), ShellColors::offlineText()))
    , m_loadLabel(CellParts::label(kit::Font::system(13), ShellColors::accent()))
    , m_loadButton(kit::Button::make())
    , m_loadProgressView(kit::ProgressView::make())
    , m_fileSizeLabel(CellParts::label(kit::Font::system(kSizesFontSize), ShellColors::offlineText()))
{
    setSelectionStyle(SelectionStyle::None);
    m_fileSizeLabel->setTextAlignment(kit::TextAlignment::Right);
    m_loadProgressView->setProgressTintColor(ShellColors::accent());
    // The button lies in the content view, inside the row.
    m_loadButton->addAction(kit::ControlEvent::TouchUpInside, [](kit::Control& control) {
        auto content = control.superview();
        if (auto cell = std::dynamic_pointer_cast<OffLineTableViewCell>(content ? content->superview() : nullptr))
            cell->loadButtonClick();
    });
    for (const std::shared_ptr<kit::View>& part : { m_backview, std::shared_ptr<kit::View>(m_pictureImageView),
             std::shared_ptr<kit::View>(m_nameLabel), std::shared_ptr<kit::View>(m_numberLabel),
             std::shared_ptr<kit::View>(m_loadLabel), std::shared_ptr<kit::View>(m_loadButton),
             std::shared_ptr<kit::View>(m_loadProgressView), std::shared_ptr<kit::View>(m_fileSizeLabel) })
        contentView()->addSubview(part);
    // The sizes' line reaches further while the button is hidden.
    m_buttonHidden = m_loadButton->observers().observe("hidden", [this](std::string_view) { setNeedsLayout(); });
}

void OffLineTableViewCell::setDic(kit::Value record)
{
    m_dic = std::move(record);
    CellParts::showPoster(m_pictureImageView, m_dic[KSBDownloadRecord::Picture]);
    m_nameLabel->setText(m_dic[KSBDownloadRecord::Name].stringValue());
    bool single = m_dic[KSBDownloadRecord::TotalNum].integerValue() == 1;
    m_numberLabel->setText(single ? std::string() : m_dic[KSBDownloadRecord::Tag].stringValue());
    applyState(EpisodeRowState::of(m_dic));
}

void OffLineTableViewCell::applyState(const EpisodeRowState& state)
{
    m_loadLabel->setText(state.loadText);
    setLoadButtonImage(state.buttonImage);
    m_loadButton->setHidden(state.controlsHidden);
    m_loadProgressView->setHidden(state.controlsHidden);
    m_loadProgressView->setProgress(state.progress);
    m_fileSizeLabel->setText(state.fileSizeText);
}

void OffLineTableViewCell::setLoadButtonImage(const std::string& name)
{
    m_loadButton->setImage(name.empty() ? kit::Image() : kit::Image::named(name));
    setNeedsLayout();
}

void OffLineTableViewCell::loadButtonClick()
{
    if (auto delegate = m_delegate.lock())
        delegate->StopOrContinueLoad(m_dic, sharedFrom(this));
}

void OffLineTableViewCell::layoutSubviews()
{
    kit::TableViewCell::layoutSubviews();
    kit::Rect area = contentView()->bounds();
    double width = area.width();
    m_backview->setFrame({ 8, 5, width - 16, area.height() - 10 });
    m_pictureImageView->setFrame({ 16, 13, 112, 80 });
    double textX = 138;
    double textWidth = width - textX - 60;
    m_nameLabel->setFrame({ textX, 14, textWidth, 20 });
    m_numberLabel->setFrame({ textX, 36, textWidth, 18 });
    m_loadProgressView->setFrame({ textX, 80, textWidth, 6 });
    m_loadButton->setFrame({ width - 56, 33, 40, 40 });
    layOutStateLine(textX);
}

// The state takes the width of its text and the sizes the rest of the line, which reaches the
// state button's picture or, while the button is hidden, the panel's edge. In edit mode the row is
// 38 points narrower, and a fixed 60-point state column cut the sizes short; four-digit sizes there
// ("1023M/1234M") still need more room than is left, so their text gets smaller, down to three
// quarters of its size, rather than cut. A new state always comes with a new button picture or the
// button hidden, each of which lays the row out again.
void OffLineTableViewCell::layOutStateLine(double textX)
{
    constexpr double kMaxStateWidth = 60, kGap = 4, kY = 58, kHeight = 18;
    const kit::Rect button = m_loadButton->frame();
    const double lineEnd = m_loadButton->isHidden()
        ? m_backview->frame().maxX() - 8
        : button.x() + m_loadButton->imageRect(m_loadButton->contentRect(m_loadButton->bounds())).x();
    const double stateWidth = std::min(kMaxStateWidth, std::ceil(m_loadLabel->sizeThatFits({}).width));
    m_loadLabel->setFrame({ textX, kY, stateWidth, kHeight });
    const double sizeX = textX + stateWidth + kGap;
    const double sizesWidth = std::max(0.0, lineEnd - sizeX);
    m_fileSizeLabel->setFrame({ sizeX, kY, sizesWidth, kHeight });
    fitSizesWithin(sizesWidth);
}

void OffLineTableViewCell::fitSizesWithin(double width)
{
    constexpr double kSmallest = kSizesFontSize * 3 / 4;
    const kit::Font full = kit::Font::system(kSizesFontSize);
    const double needed = kit::TextLayout(m_fileSizeLabel->text(), full).size().width;
    const kit::Font fitting = needed <= width
        ? full
        : full.withSize(std::max(kSmallest, std::floor(kSizesFontSize * width / needed * 2) / 2));
    if (!(m_fileSizeLabel->font() == fitting))
        m_fileSizeLabel->setFont(fitting);
}
