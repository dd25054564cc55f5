#pragma once

#include "kit/base/Value.h"
#include "kit/services/RefreshControl.h"
#include "kit/ui/CollectionView.h"
#include "src/api/KSBNetResultBlock.h"
#include "src/model/KSBVideoInfoModel.h"
#include "src/widgets/KSBBaseViewController.h"

#include <memory>
#include <optional>
#include <string>

// What the more list and the topic list share: a page titled by its opener, showing the videos
// of a list the server defines (its id set by the opener) as a three-column poster grid that fills
// the page, with a pull-to-refresh header that starts refreshing as the page loads. A tapped tile
// opens the video the way the page says. Main thread only.
class PosterGridPage : public KSBBaseViewController,
                       public kit::CollectionViewDataSource,
                       public kit::CollectionViewDelegate {
public:
    // The page title, shown when the view loads.
    const std::string& titleStr() const { return m_titleStr; }
    void setTitleStr(std::string title) { m_titleStr = std::move(title); }
    // The list's id: a home section's type, or a topic's id.
    const std::string& typeV() const { return m_typeV; }
    void setTypeV(std::string id) { m_typeV = std::move(id); }

    // The videos shown; none until the first successful reply.
    const std::optional<kit::Array>& DataAry() const { return m_dataAry; }
    const std::shared_ptr<kit::CollectionView>& collectionview() const { return m_collectionview; }
    const std::shared_ptr<kit::RefreshControl>& refreshHeader() const { return m_refreshHeader; }

    // The pull-to-refresh action.
    virtual void loadNewData() = 0;

    int numberOfItemsInSection(kit::CollectionView&, int section) override;
    std::shared_ptr<kit::CollectionViewCell> cellForItem(kit::CollectionView&, const kit::IndexPath&) override;
    void didSelectItem(kit::CollectionView&, const kit::IndexPath&) override;

protected:
    void viewDidLoad() override;
    // After the grid and its header are in place, before the first refresh.
    virtual void addControls() { }
    // Opens the tapped video.
    virtual void openVideo(const std::shared_ptr<KSBVideoInfoModel>& video) = 0;

    // A reply's "Data"."data" (an empty list when it has none).
    static kit::Array videosIn(const kit::Value& reply);
    // Replaces or extends the list and shows it.
    void showVideos(kit::Array videos, bool replace);

private:
    void ViewsSub();

    std::string m_titleStr;
    std::string m_typeV;
    std::optional<kit::Array> m_dataAry;
    std::shared_ptr<kit::CollectionView> m_collectionview;
    std::shared_ptr<kit::RefreshControl> m_refreshHeader;
};
