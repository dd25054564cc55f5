#include "src/browse/KSBViewMovie.h"

#include "src/widgets/UIImageViewKSB.h"

#include <algorithm>

namespace {

constexpr double kFontSize = 12;
constexpr double kNameInset = 2;
constexpr double kNamePadding = 5;

std::shared_ptr<kit::Label> makeLabel(int lines)
{
    auto label = kit::Label::make();
    label->setFont(kit::Font::system(kFontSize));
    label->setTextAlignment(kit::TextAlignment::Center);
    label->setNumberOfLines(lines);
    return label;
}

} // namespace

std::shared_ptr<KSBViewMovie> KSBViewMovie::make(const kit::Rect& frame)
{
    return std::make_shared<KSBViewMovie>(frame);
}

KSBViewMovie::KSBViewMovie(const kit::Rect& frame)
    : kit::View(frame)
    , m_imageView(kit::ImageView::make())
    , m_nameView(kit::View::make())
    , m_name(makeLabel(2))
    , m_view1(kit::View::make())
    , m_score(makeLabel(1))
{
    m_imageView->setImage(kit::Image::named(kPlaceholder));
    m_imageView->setContentMode(kit::ContentMode::AspectFill);
    m_imageView->setClipsToBounds(true);
    m_imageView->layer().setCornerRadius(kCornerRadius);
    m_imageView->layer().setMasksToBounds(true);
    m_view1->setBackgroundColor(kit::Color::blackColor());
    m_view1->setAlpha(0.6);
    m_view1->layer().setCornerRadius(kCornerRadius);
    m_view1->layer().setMasksToBounds(true);
    m_score->setTextColor(kit::Color::whiteColor());

    addSubview(m_imageView);
    addSubview(m_nameView);
    m_nameView->addSubview(m_name);
    addSubview(m_view1);
    addSubview(m_score);
    layOut(frame.width(), frame.height(), frame.height() - 46, 16);
}

// A new tile's caption strip is 16 points high and 46 above the bottom; a laid-out-again one 15
// points, at 45.
void KSBViewMovie::setFrameView(const kit::Rect& frame)
{
    layOut(frame.width(), frame.height(), frame.height() - 45, 15);
}

void KSBViewMovie::layOut(double width, double height, double captionStripTop, double captionStripHeight)
{
    m_imageView->setFrame({ 0, 0, width, height - kNameStripHeight });
    m_nameView->setFrame({ 0, height - kNameStripHeight, width, kNameStripHeight });
    m_name->setFrame({ kNameInset, 0, width - 2 * kNameInset, kNameStripHeight });
    m_view1->setFrame({ 0, captionStripTop, width, captionStripHeight });
    m_score->setFrame({ 5, height - 45, width - 10, 15 });
}

void KSBViewMovie::setDataVideoInfoWithInfo(const std::shared_ptr<KSBVideoInfoModel>& info)
{
    m_videoInfo = info;
    if (!info)
        return;
    m_name->setText(info->Name().decimalText());
    fitName();
    showPoster(info->Picture());
    m_score->setText(captionFor(*info));
}

void KSBViewMovie::setRecommendDataVideoInfoWithInfo(const std::shared_ptr<KSBHomeVideoModel>& item)
{
    if (!item)
        return;
    setDataVideoInfoWithInfo(item->infoVideo());
    // Only a picture that can be loaded replaces the video's poster, so that an unusable one does
    // not cancel the poster's load.
    if (UIImageViewKSB::pictureURL(item->Picture()))
        showPoster(item->Picture());
}

// The name sits at the top of the strip, measured in the font it is drawn in: one line or two
// get their height and a little room; a name that needs more gets a label two lines high, the
// second ending where the text is cut.
void KSBViewMovie::fitName()
{
    const double width = m_nameView->bounds().width() - 2 * kNameInset;
    m_name->setFrame({ kNameInset, 0, width, nameHeight(*m_name, width) });
}

// Measured with the label's own layout, which it then draws: a new tile's name is laid out once.
double KSBViewMovie::nameHeight(const kit::Label& name, double width)
{
    if (name.text().empty())
        return kNamePadding;
    const double shown = name.sizeThatFits({ width, 0 }).height;
    return name.truncatesAt(width) ? shown : shown + kNamePadding;
}

// A two-line name reaches deepest: its label has the room under the text, and the label centres
// the text in itself. Measured once, since the fonts stay as they are.
double KSBViewMovie::nameOverhang()
{
    static const double overhang = [] {
        auto name = makeLabel(2);
        name->setText("名\n名");
        constexpr double kWide = 1000;
        const kit::Rect label { kNameInset, 0, kWide, nameHeight(*name, kWide) };
        return std::max(0.0, name->textRectForBounds(label).maxY() - kNameStripHeight);
    }();
    return overhang;
}

// A picture text that names no picture shows the placeholder, so a reused tile never keeps the
// poster of the video it showed before; its pending load is superseded all the same.
void KSBViewMovie::showPoster(const kit::Value& picture)
{
    const kit::Image placeholder = kit::Image::named(kPlaceholder);
    UIImageViewKSB::setKsbImageWithURL(m_imageView, picture, placeholder);
    if (!UIImageViewKSB::pictureURL(picture))
        m_imageView->setImage(placeholder);
}

std::string KSBViewMovie::captionFor(const KSBVideoInfoModel& info)
{
    if (!info.Tag().isNull())
        return info.Tag().decimalText();
    if (info.Score().isNull())
        return "评分:无";
    return "评分:" + info.Score().decimalText();
}
