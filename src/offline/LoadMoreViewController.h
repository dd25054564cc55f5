#pragma once

#include "kit/base/Value.h"
#include "kit/ui/CollectionViewDataSource.h"
#include "kit/ui/CollectionViewDelegate.h"
#include "src/model/KSBVideoDetailListSingleModel.h"
#include "src/model/KSBVideoDetailModel.h"
#include "src/model/KSBVideoInfoModel.h"
#include "src/playback/EpisodeChoice.h"
#include "src/widgets/KSBBaseViewController.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kit {
class Button;
class CollectionView;
class View;
} // namespace kit
class CollectionViewCell;

// The batch-download page of one series, opened from the series cache page: the series' episodes
// in a grid, those already in the download list marked and untouchable; the user picks any number
// of the others and presses "下载". Each picked episode becomes a download record posted as
// "SendUrl": built off the main thread from a snapshot taken at the press, its address rewritten,
// or resolved through the server when the source is an outside site (those records follow once
// their chains end, on the main thread). Main thread, apart from the job.
class LoadMoreViewController final : public KSBBaseViewController,
                                     public kit::CollectionViewDataSource,
                                     public kit::CollectionViewDelegate {
public:
    using Episode = KSBVideoDetailListSingleModel;

    // Inputs, set before the push: the series (movieId, ThirdType, Name, CanSave are used) and its
    // poster, taken from its download record.
    void setModel(std::shared_ptr<KSBVideoInfoModel> model) { m_model = std::move(model); }
    void setImagedata(std::optional<kit::Data> data) { m_imagedata = std::move(data); }

    // The decimal ids of the series' download records, in file order.
    static std::vector<std::string> readCacheFileFromId(const kit::Value& movieId);

    // "下载": queues the selected episodes.
    void downLoad();
    // The download job over the selected episodes and their 0-based indexes.
    void LoadSingleVideoFromSelectDataArrayWithArrayWitchNumber(const std::vector<std::shared_ptr<Episode>>& episodes,
        const std::vector<std::string>& indexes);

    // The grid.
    int numberOfItemsInSection(kit::CollectionView& view, int section) override;
    std::shared_ptr<kit::CollectionViewCell> cellForItem(kit::CollectionView& view,
        const kit::IndexPath& indexPath) override;
    void didSelectItem(kit::CollectionView& view, const kit::IndexPath& indexPath) override;

    // What the tests and the automation driver read.
    const std::shared_ptr<kit::CollectionView>& collectionView() const { return m_collectionView; }
    const std::shared_ptr<kit::Button>& bottomButton() const { return m_bottomButton; }
    const std::vector<std::shared_ptr<Episode>>& dataMore() const { return m_dataMore; }
    const std::vector<std::string>& haveCacheArray() const { return m_haveCacheArray; }
    const std::vector<std::string>& selectWitchNumber() const { return m_choice.indexes(); }

protected:
    void viewDidLoad() override;

private:
    struct Job;

    void initdata();
    void drawBottomButton();
    void getMoreData();
    void takeDetailReply(const kit::Value& reply);
    void setSubView();
    bool isCached(const Episode& episode) const;
    void showItem(CollectionViewCell& cell, std::size_t index) const;
    static void runJob(const std::shared_ptr<const Job>& job, std::weak_ptr<LoadMoreViewController> page);
    void jobDone(const std::vector<std::string>& posted);

    std::shared_ptr<KSBVideoInfoModel> m_model;
    std::optional<kit::Data> m_imagedata;
    std::shared_ptr<KSBVideoDetailModel> m_dataResult;
    std::vector<std::shared_ptr<Episode>> m_dataMore;
    std::vector<std::string> m_haveCacheArray;
    // The selection: selectArray and selectWitchNumber.
    EpisodeChoice m_choice;

    std::shared_ptr<kit::View> m_upView;
    std::shared_ptr<kit::Button> m_bottomButton;
    std::shared_ptr<kit::CollectionView> m_collectionView;
};
