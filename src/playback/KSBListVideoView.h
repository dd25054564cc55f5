#pragma once

#include "kit/ui/CollectionView.h"
#include "kit/ui/CollectionViewDataSource.h"
#include "kit/ui/CollectionViewDelegate.h"
#include "kit/ui/View.h"
#include "src/model/KSBVideoDetailListSingleModel.h"
#include "src/playback/KSBListVideoViewDelegate.h"

#include <cstdint>
#include <memory>
#include <vector>

// The landscape episode list: a dimmed layer over the whole full-screen player with a panel
// that slides in over its right third and lists the episodes as items, the highlighted one
// teal. Choosing an item moves the highlight and tells the delegate; the list stays open until a
// tap beside the panel (or the page, on rotation) closes it. Main thread only.
class KSBListVideoView : public kit::View, public kit::CollectionViewDataSource, public kit::CollectionViewDelegate {
public:
    using Episodes = std::vector<std::shared_ptr<KSBVideoDetailListSingleModel>>;

    // Built but not shown. `frame` is the full-screen player view's.
    static std::shared_ptr<KSBListVideoView> make(const kit::Rect& frame, const Episodes& episodes, bool isVariety);
    explicit KSBListVideoView(const kit::Rect& frame);

    // Builds the panel with its collection view over `episodes`; run once by make.
    void setContentViewArray(const Episodes& episodes, bool isVariety);
    // Adds the list to the player view's window and slides the panel in.
    void showListHorizontalView(kit::View& playerView);
    // Fades the list out and takes it off the screen.
    void removeListHorizontalView();
    // A tap beside the panel.
    void tappedCancel();
    // The back key closes the list as a tap beside the panel does.
    bool goBack() override
    {
        tappedCancel();
        return true;
    }

    std::shared_ptr<KSBListVideoViewDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<KSBListVideoViewDelegate> delegate) { m_delegate = std::move(delegate); }
    // The highlighted episode's index.
    std::int64_t indenx() const { return m_indenx; }
    void setIndenx(std::int64_t index) { m_indenx = index; }
    const std::shared_ptr<kit::View>& contentView() const { return m_contentView; }
    const Episodes& dataAarry() const { return m_dataAarry; }
    const std::shared_ptr<kit::CollectionView>& collectionView() const { return m_collectionView; }

    // The panel's place before it slides in: its left edge is the list's width.
    double x() const { return m_x; }
    double y() const { return m_y; }
    double width() const { return m_width; }
    double height() const { return m_height; }

    int numberOfItemsInSection(kit::CollectionView& collectionView, int section) override;
    std::shared_ptr<kit::CollectionViewCell> cellForItem(kit::CollectionView& collectionView,
        const kit::IndexPath& indexPath) override;
    void didSelectItem(kit::CollectionView& collectionView, const kit::IndexPath& indexPath) override;

    static constexpr double kAnimationDuration = 0.2;

private:
    kit::Size itemSize(bool isVariety) const;

    double m_x { 0 };
    double m_y { 0 };
    double m_width { 0 };
    double m_height { 0 };
    std::weak_ptr<KSBListVideoViewDelegate> m_delegate;
    std::int64_t m_indenx { 0 };
    std::shared_ptr<kit::View> m_contentView;
    Episodes m_dataAarry;
    std::shared_ptr<kit::CollectionView> m_collectionView;
};
