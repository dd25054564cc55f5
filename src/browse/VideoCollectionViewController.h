#pragma once

#include "src/browse/PosterGridPage.h"

#include <memory>

// The topic list: a topic's videos (getIntersection with the topic's id), the whole list replaced
// by every reply. A tile opens the play page directly. Opened from a banner ad and by a push
// notification.
class VideoCollectionViewController : public PosterGridPage {
public:
    void loadNewData() override;

protected:
    void openVideo(const std::shared_ptr<KSBVideoInfoModel>& video) override;

private:
    void getMoreVideoWith();
};
