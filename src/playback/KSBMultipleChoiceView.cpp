/*
 * A bottom-sheet picker. make builds a dimmed view the size of the screen, with a white panel just
 * below the screen that holds the episode grid and two buttons; showing slides the panel up by its
 * height. Episode ids given to setHaveCacheArray mark their items as queued and block them, while
 * other items toggle in an EpisodeChoice. The cache button hands the choices to the delegate, and
 * either button then slides the panel down and removes the view. No item can be chosen until the
 * ids are set.
 */
#include "src/playback/KSBMultipleChoiceView.h"

#include "kit/ui/Screen.h"
#include "kit/ui/Window.h"
#include "src/playback/CollectionViewCell.h"
#include "src/playback/PlaybackColors.h"
#include "src/widgets/ShellColors.h"
#include "src/widgets/WeakCall.h"

#include <algorithm>

namespace {

constexpr double kButtonHeight = 45;
constexpr double kButtonsAreaHeight = 60;
const char* const kQueuedImage = "全屏播放-集数框-选中下载";

kit::Image markImage()
{
    // The 5, 5, 40, 40 insets mark the image edges kept unstretched when the mark is resized to an
    // item.
    return kit::Image::named(kQueuedImage).resizable({ 5, 5, 40, 40 });
}

std::string episodeTitle(const KSBVideoDetailListSingleModel& episode, bool onlyOne)
{
    // A single episode shows its name and several show their tags, each as decimal text.
    return (onlyOne ? episode.Name() : episode.Tag()).decimalText();
}

} // namespace

// The frame argument is not used; the picker always takes the main screen's bounds.
std::shared_ptr<KSBMultipleChoiceView> KSBMultipleChoiceView::make(const kit::Rect&, const Episodes& episodes,
    bool isVariety)
{
    auto picker = std::make_shared<KSBMultipleChoiceView>(episodes, isVariety);
    picker->setContentViewArray(episodes);
    return picker;
}

KSBMultipleChoiceView::KSBMultipleChoiceView(const Episodes&, bool isVariety)
    : kit::View(kit::Screen::main().bounds())
    , m_isVariety(isVariety)
{
    setBackgroundColor(kit::Color::rgb(0, 0, 0, 0.2));
}

void KSBMultipleChoiceView::setContentViewArray(const Episodes& episodes)
{
    const kit::Size screen = bounds().size;
    // The panel is three fifths of the screen high and starts at the screen's bottom edge. For
    // example, a 375 by 667 screen gives a 400.2-high panel at y 667.
    const double panelHeight = screen.height * 3 / 5;
    m_arrayRsouet = episodes;

    m_contentView = kit::View::make({ 0, screen.height, screen.width, panelHeight });
    m_contentView->setBackgroundColor(kit::Color::whiteColor());
    m_contentView->setUserInteractionEnabled(true);
    addSubview(m_contentView);

    auto layout = kit::CollectionViewFlowLayout::make();
    layout->setMinimumLineSpacing(10);
    layout->setMinimumInteritemSpacing(10);
    layout->setSectionInset({ 5, 5, 5, 5 });
    layout->setItemSize(itemSize());
    // The grid takes the panel's height less the 60-point strip left for the buttons.
    m_collectionView = kit::CollectionView::make({ 0, 0, screen.width, panelHeight - kButtonsAreaHeight }, layout);
    m_collectionView->setBackgroundColor(kit::Color::whiteColor());
    m_collectionView->registerCell(CollectionViewCell::kReuseIdentifier, [] { return CollectionViewCell::make(); });
    auto self = sharedFrom(this);
    m_collectionView->setDataSource(std::weak_ptr<kit::CollectionViewDataSource>(self));
    m_collectionView->setDelegate(std::weak_ptr<kit::CollectionViewDelegate>(self));
    m_contentView->addSubview(m_collectionView);

    // The buttons sit 10 points into that strip; with a 400.2 panel their top is at 350.2.
    buildButtons(panelHeight - kButtonsAreaHeight + 10);
}

kit::Size KSBMultipleChoiceView::itemSize() const
{
    const double width = bounds().size.width;
    // The item height is half of (a third of the width less 40). For example, a 375-point width
    // gives (125 - 40) / 2 = 42.5.
    const double height = (width / 3 - 40) / 2;
    if (m_arrayRsouet.size() == 1 || m_isVariety)
        return { width - 10, height };
    // A single episode or a variety show gets one item per row, 365 wide at 375; otherwise four
    // share a row, each 81.75 wide.
    return { width / 4 - 12, height };
}

void KSBMultipleChoiceView::buildButtons(double top)
{
    // Two equal buttons with 20-point gaps at both sides and between them; at 375 each is 157.5
    // wide.
    const double width = (bounds().size.width - 60) / 2;
    auto picker = sharedFrom(this);
    auto cache = makeButton({ 20, top, width, kButtonHeight }, "立即缓存", ShellColors::accent());
    cache->addAction(kit::ControlEvent::TouchUpInside, weakCall(picker, &KSBMultipleChoiceView::CacheClick));
    auto cancel = makeButton({ 20 + width + 20, top, width, kButtonHeight }, "取消缓存",
        PlaybackColors::lightBorderGrey());
    cancel->addAction(kit::ControlEvent::TouchUpInside, weakCall(picker, &KSBMultipleChoiceView::tappedCancel));
}

std::shared_ptr<kit::Button> KSBMultipleChoiceView::makeButton(const kit::Rect& frame, const char* title,
    const kit::Color& color)
{
    auto button = kit::Button::make(kit::Button::Type::Custom, frame);
    button->setTitle(title);
    button->setTitleColor(kit::Color::whiteColor());
    button->setBackgroundColor(color);
    button->layer().setCornerRadius(3);
    button->setClipsToBounds(true);
    m_contentView->addSubview(button);
    return button;
}

void KSBMultipleChoiceView::setHaveCacheArray(std::shared_ptr<IdTexts> ids)
{
    m_haveCacheArray = std::move(ids);
    // Reloading makes every item reflect the new set of queued ids.
    if (m_collectionView)
        m_collectionView->reloadData();
}

void KSBMultipleChoiceView::showMultipleChoiceView(kit::View& view)
{
    auto window = view.window();
    if (!window)
        return;
    // Alpha is set back to 1 because removal fades it to 0.
    setAlpha(1);
    window->addSubview(shared_from_this());
    auto panel = m_contentView;
    kit::View::animate(kAnimationDuration, [panel] {
        kit::Rect frame = panel->frame();
        // Moving up by its own height brings the panel from below the screen to rest on the
        // screen's bottom edge.
        frame.origin.y -= frame.size.height;
        panel->setFrame(frame);
    });
}

void KSBMultipleChoiceView::removeMultipleChoiceView()
{
    // The animation blocks hold the picker strongly, so it stays alive until removeFromSuperview
    // has run.
    auto self = shared_from_this();
    auto panel = m_contentView;
    kit::View::animate(
        kAnimationDuration,
        [self, panel] {
            kit::Rect frame = panel->frame();
            frame.origin.y += frame.size.height;
            panel->setFrame(frame);
            self->setAlpha(0);
        },
        [self](bool) { self->removeFromSuperview(); });
}

void KSBMultipleChoiceView::CacheClick()
{
    // With no delegate, the cache button does nothing and the picker stays open.
    auto delegate = m_delegate.lock();
    if (!delegate)
        return;
    // The episodes and their index texts are passed in the order chosen, and the picker then
    // closes.
    delegate->KSBMultipleChoiceViewSelectDataArrayWithArrayWitchNumber(*this, m_choice.episodes(), m_choice.indexes());
    removeMultipleChoiceView();
}

void KSBMultipleChoiceView::tappedCancel()
{
    removeMultipleChoiceView();
}

bool KSBMultipleChoiceView::isQueued(const KSBVideoDetailListSingleModel& episode) const
{
    const std::string id = episode.Id().decimalText();
    // With no id list yet, nothing counts as queued. Ids are compared as decimal texts.
    return m_haveCacheArray
        && std::find(m_haveCacheArray->begin(), m_haveCacheArray->end(), id) != m_haveCacheArray->end();
}

bool KSBMultipleChoiceView::isChoosable(const KSBVideoDetailListSingleModel& episode) const
{
    // No item can be chosen before the queued ids are set, and an already queued item can never be
    // chosen.
    return m_haveCacheArray && !isQueued(episode);
}

int KSBMultipleChoiceView::numberOfItemsInSection(kit::CollectionView&, int)
{
    return static_cast<int>(m_arrayRsouet.size());
}

std::shared_ptr<kit::CollectionViewCell> KSBMultipleChoiceView::cellForItem(kit::CollectionView& collectionView,
    const kit::IndexPath& indexPath)
{
    auto cell = std::dynamic_pointer_cast<CollectionViewCell>(
        collectionView.dequeueReusableCell(CollectionViewCell::kReuseIdentifier));
    // When dequeueing gives no cell of this type, a new one is made.
    if (!cell)
        cell = CollectionViewCell::make();
    const int row = indexPath.item();
    if (row >= 0 && static_cast<std::size_t>(row) < m_arrayRsouet.size())
        showItem(*cell, *m_arrayRsouet[static_cast<std::size_t>(row)], row);
    return cell;
}

void KSBMultipleChoiceView::showItem(CollectionViewCell& cell, const KSBVideoDetailListSingleModel& episode,
    int row) const
{
    const auto& button = cell.SelectBtn();
    button->setBackgroundColor(kit::Color::whiteColor());
    button->setTitleColor(kit::Color::blackColor());
    button->setTitle(episodeTitle(episode, m_arrayRsouet.size() == 1));
    const bool queued = isQueued(episode);
    // Queued episodes also show the mark, so they look chosen though they are not in the choice.
    const bool chosen = queued || m_choice.isChosen(static_cast<std::size_t>(row));
    // Interaction is set on every cell each time because cells are reused for other rows.
    cell.setUserInteractionEnabled(isChoosable(episode));
    button->setBackgroundImage(chosen ? markImage() : kit::Image());
    cell.setIsSelect(chosen);
}

void KSBMultipleChoiceView::didSelectItem(kit::CollectionView& collectionView, const kit::IndexPath& indexPath)
{
    const int row = indexPath.item();
    if (row < 0 || static_cast<std::size_t>(row) >= m_arrayRsouet.size())
        return;
    const auto& episode = m_arrayRsouet[static_cast<std::size_t>(row)];
    // Taps on a queued item, or on any item before the ids are set, change nothing.
    if (!isChoosable(*episode))
        return;
    m_choice.toggle(static_cast<std::size_t>(row), episode);
    // Only the tapped cell is redrawn, and only when it is currently visible.
    if (auto cell = std::dynamic_pointer_cast<CollectionViewCell>(collectionView.cellForItem(indexPath)))
        showItem(*cell, *episode, row);
}
