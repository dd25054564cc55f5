#include "src/browse/VideoCollectionViewController.h"

#include "src/api/KSBNetInterface.h"
#include "src/browse/RateTheAppGate.h"
#include "src/store/KSBsharedManger.h"

std::shared_ptr<VideoCollectionViewController> VideoCollectionViewController::make()
{
    return std::make_shared<VideoCollectionViewController>();
}

void VideoCollectionViewController::loadNewData()
{
    getMoreVideoWith();
}

// The header refreshes one request at a time, so no two replies overlap.
void VideoCollectionViewController::getMoreVideoWith()
{
    auto self = std::static_pointer_cast<VideoCollectionViewController>(shared_from_this());
    KSBNetInterface::startInterface().getIntersectionWithUid(KSBsharedManger::startManger().Uid(), typeV(), "1",
        whilePageLives(self, [](VideoCollectionViewController& page, bool isSuccess, const kit::Value& reply,
                                 const std::optional<std::string>& message) {
            page.refreshHeader()->endRefreshing();
            if (!isSuccess)
                return showError(message.value_or(""));
            page.showVideos(videosIn(reply), true);
        }));
}

void VideoCollectionViewController::openVideo(const std::shared_ptr<KSBVideoInfoModel>& video)
{
    RateTheAppGate::openDirectly(video, shared_from_this());
}
