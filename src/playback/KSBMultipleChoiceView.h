#pragma once

#include "kit/ui/Button.h"
#include "kit/ui/CollectionView.h"
#include "kit/ui/CollectionViewDataSource.h"
#include "kit/ui/CollectionViewDelegate.h"
#include "kit/ui/View.h"
#include "src/model/KSBVideoDetailListSingleModel.h"
#include "src/playback/EpisodeChoice.h"
#include "src/playback/KSBMultipleChoiceViewDelegate.h"

#include <memory>
#include <string>
#include <vector>

class CollectionViewCell;

// The download picker: it dims the whole window and slides a white panel up over its bottom three
// fifths with the video's episodes as a grid. Episodes already in the download list are marked and
// cannot be chosen (none can while the list is still being read); the others are chosen and unchosen by a tap.
// "立即缓存" hands the choice, in the order it was made, to the delegate; "取消缓存" only closes. Main thread only.
class KSBMultipleChoiceView : public kit::View,
                              public kit::CollectionViewDataSource,
                              public kit::CollectionViewDelegate {
public:
    using Episodes = std::vector<std::shared_ptr<KSBVideoDetailListSingleModel>>;
    using IdTexts = std::vector<std::string>;

    // Covers the whole screen whatever `frame` says; built but not shown.
    static std::shared_ptr<KSBMultipleChoiceView> make(const kit::Rect& frame, const Episodes& episodes,
        bool isVariety);
    KSBMultipleChoiceView(const Episodes& episodes, bool isVariety);

    // Builds the panel with its grid and buttons over `episodes`; run once by make.
    void setContentViewArray(const Episodes& episodes);
    // Puts the picker on `view`'s window and slides the panel up.
    void showMultipleChoiceView(kit::View& view);
    // Slides the panel down, fades the dimming out, then takes the picker off the window.
    void removeMultipleChoiceView();
    // "立即缓存" and "取消缓存".
    void CacheClick();
    void tappedCancel();
    // The back key closes the picker as "取消缓存" does.
    bool goBack() override
    {
        tappedCancel();
        return true;
    }

    bool isVariety() const { return m_isVariety; }
    // The decimal texts of the ids of the episodes already in the download list: the page's own list.
    // Null while the list is not read yet: no episode is marked, and none takes a tap, until the
    // ids are set.
    const std::shared_ptr<IdTexts>& haveCacheArray() const { return m_haveCacheArray; }
    void setHaveCacheArray(std::shared_ptr<IdTexts> ids);
    std::shared_ptr<KSBMultipleChoiceViewDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<KSBMultipleChoiceViewDelegate> delegate) { m_delegate = std::move(delegate); }
    const std::shared_ptr<kit::View>& contentView() const { return m_contentView; }
    const Episodes& selectArray() const { return m_choice.episodes(); }
    const Episodes& arrayRsouet() const { return m_arrayRsouet; }
    const std::vector<std::string>& arrayText() const { return m_choice.indexes(); }
    const std::shared_ptr<kit::CollectionView>& collectionView() const { return m_collectionView; }

    int numberOfItemsInSection(kit::CollectionView& collectionView, int section) override;
    std::shared_ptr<kit::CollectionViewCell> cellForItem(kit::CollectionView& collectionView,
        const kit::IndexPath& indexPath) override;
    void didSelectItem(kit::CollectionView& collectionView, const kit::IndexPath& indexPath) override;

    static constexpr double kAnimationDuration = 0.4;

protected:
    // The dimmed part keeps every touch from the views beneath and does nothing with it.
    void touchBegan(const kit::Touch&) override { }
    void touchMoved(const kit::Touch&) override { }
    void touchEnded(const kit::Touch&) override { }
    void touchCancelled(const kit::Touch&) override { }

private:
    kit::Size itemSize() const;
    void buildButtons(double top);
    std::shared_ptr<kit::Button> makeButton(const kit::Rect& frame, const char* title, const kit::Color& color);
    bool isQueued(const KSBVideoDetailListSingleModel& episode) const;
    // Whether a tap may choose the episode: the list is read and it is not in it.
    bool isChoosable(const KSBVideoDetailListSingleModel& episode) const;
    void showItem(CollectionViewCell& cell, const KSBVideoDetailListSingleModel& episode, int row) const;

    bool m_isVariety { false };
    std::shared_ptr<IdTexts> m_haveCacheArray;
    std::weak_ptr<KSBMultipleChoiceViewDelegate> m_delegate;
    std::shared_ptr<kit::View> m_contentView;
    EpisodeChoice m_choice;
    Episodes m_arrayRsouet;
    std::shared_ptr<kit::CollectionView> m_collectionView;
};
