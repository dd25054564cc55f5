/*
 * Builds the landscape list once in make, adds it to the player's window when shown, and fades it
 * out when closed. The view is its own collection view's data source and delegate, handed over as
 * weak references. It keeps the episode array and the highlighted index that cellForItem reads. A
 * selection sets that index before telling the delegate and reloads afterwards, so both the
 * delegate and the redrawn items see the new index.
 */
#include "src/playback/KSBListVideoView.h"

#include "kit/ui/Screen.h"
#include "kit/ui/TapGestureRecognizer.h"
#include "kit/ui/Window.h"
#include "src/playback/CollectionViewCell.h"
#include "src/widgets/ShellColors.h"
#include "src/widgets/WeakCall.h"

#include <algorithm>

std::shared_ptr<KSBListVideoView> KSBListVideoView::make(const kit::Rect& frame, const Episodes& episodes,
    bool isVariety)
{
    auto list = std::make_shared<KSBListVideoView>(frame);
    list->setContentViewArray(episodes, isVariety);
    return list;
}

KSBListVideoView::KSBListVideoView(const kit::Rect& frame)
    : kit::View(frame)
{
    // The panel starts just past the right edge (x equals the full width), is a third of the width
    // wide and takes the full height.
    m_x = bounds().width();
    m_y = 0;
    m_width = bounds().width() / 3;
    m_height = bounds().height();
    setBackgroundColor(kit::Color::blackColor().withAlpha(0.2));
}

void KSBListVideoView::setContentViewArray(const Episodes& episodes, bool isVariety)
{
    // Any later call does nothing, so the panel and its collection view are built only once.
    if (m_contentView)
        return;
    m_dataAarry = episodes;
    // A weak reference lets the collection view reach the list without keeping it alive.
    std::weak_ptr<KSBListVideoView> weak = sharedFrom(this);

    // Beside the panel: a tap anywhere there closes the list.
    auto cancelArea = kit::View::make(bounds());
    auto tap = kit::TapGestureRecognizer::make(1);
    tap->onAction = weakCall(sharedFrom(this), &KSBListVideoView::tappedCancel);
    cancelArea->addGestureRecognizer(tap);
    addSubview(cancelArea);

    m_contentView = kit::View::make({ m_x, m_y, m_width, m_height });
    m_contentView->setBackgroundColor(kit::Color::blackColor().withAlpha(0.1));
    m_contentView->setUserInteractionEnabled(true);
    addSubview(m_contentView);

    auto layout = kit::CollectionViewFlowLayout::make();
    layout->setMinimumLineSpacing(10);
    layout->setMinimumInteritemSpacing(2);
    layout->setSectionInset({ 5, 5, 5, 5 });
    layout->setItemSize(itemSize(isVariety));

    m_collectionView = kit::CollectionView::make({ 0, 0, m_width, m_height }, layout);
    m_collectionView->registerCell(CollectionViewCell::kReuseIdentifier, [] { return CollectionViewCell::make(); });
    m_collectionView->setBackgroundColor(kit::Color::blackColor().withAlpha(0.6));
    m_collectionView->setDataSource(weak);
    m_collectionView->setDelegate(weak);
    m_contentView->addSubview(m_collectionView);
}

// One wide column for a variety show or a single episode, three numbered columns otherwise,
// sized from the screen's long side.
kit::Size KSBListVideoView::itemSize(bool isVariety) const
{
    auto screen = kit::Screen::main().bounds();
    double longSide = std::max(screen.width(), screen.height());
    bool oneColumn = isVariety || m_dataAarry.size() == 1;
    // For example, a 960-point long side gives items 312 wide in one column, or about 98.7 wide
    // otherwise, and about 63.1 high either way.
    double width = (oneColumn ? longSide / 3 : longSide / 9) - 8;
    return { width, 2 * longSide / 27 - 8 };
}

void KSBListVideoView::showListHorizontalView(kit::View& playerView)
{
    auto window = playerView.window();
    // A player view without a window is not on screen, so nothing is shown.
    if (!window)
        return;
    setAlpha(0);
    // Added to the window rather than the player view, and last, so it lies above the window's
    // other subviews.
    window->addSubview(shared_from_this());
    kit::View::animate(kAnimationDuration, [this] {
        setAlpha(1);
        // The panel's x goes from the full width to two thirds of it, sliding it into the right
        // third.
        m_contentView->setFrame({ m_x * 2 / 3, m_y, m_width, m_height });
    });
}

void KSBListVideoView::removeListHorizontalView()
{
    // Only the alpha animates; the panel stays where it is until the whole list is removed once
    // the fade ends.
    std::weak_ptr<kit::View> weak = shared_from_this();
    kit::View::animate(
        kAnimationDuration, [this] { setAlpha(0); },
        [weak](bool) {
            if (auto self = weak.lock())
                self->removeFromSuperview();
        });
}

void KSBListVideoView::tappedCancel()
{
    removeListHorizontalView();
}

int KSBListVideoView::numberOfItemsInSection(kit::CollectionView&, int)
{
    return static_cast<int>(m_dataAarry.size());
}

std::shared_ptr<kit::CollectionViewCell> KSBListVideoView::cellForItem(kit::CollectionView& collectionView,
    const kit::IndexPath& indexPath)
{
    auto cell = std::dynamic_pointer_cast<CollectionViewCell>(
        collectionView.dequeueReusableCell(CollectionViewCell::kReuseIdentifier));
    auto item = static_cast<std::size_t>(indexPath.item());
    // When the cell is not a CollectionViewCell, or the row is past the episodes, nothing is set
    // on it.
    if (!cell || item >= m_dataAarry.size())
        return cell;
    const auto& episode = m_dataAarry[item];
    std::string title;
    if (episode)
        title = (m_dataAarry.size() == 1 ? episode->Name() : episode->Tag()).stringValue();
    cell->SelectBtn()->setTitle(title);
    cell->setBackgroundColor(kit::Color::clearColor());
    cell->SelectBtn()->setBackgroundColor(
        m_indenx == indexPath.item() ? ShellColors::accent() : kit::Color::clearColor());
    return cell;
}

void KSBListVideoView::didSelectItem(kit::CollectionView& collectionView, const kit::IndexPath& indexPath)
{
    // The delegate may let go of the list while it answers.
    auto self = shared_from_this();
    m_indenx = indexPath.item();
    if (auto delegate = m_delegate.lock())
        delegate->KSBListVideo(*this, indexPath);
    // Reloading redraws every item, so the old highlight goes and the new one shows.
    collectionView.reloadData();
}
