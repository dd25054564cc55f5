/*
 * loadNewData calls getMoreVideoWith, which asks getIntersection for the topic's videos using the
 * user's Uid and typeV and hands the reply's videos to showVideos. Tapping a tile goes straight to
 * RateTheAppGate::openDirectly.
 */
#include "src/browse/VideoCollectionViewController.h"

#include "src/api/KSBNetInterface.h"
#include "src/browse/RateTheAppGate.h"
#include "src/store/KSBsharedManger.h"
#include "src/widgets/WeakCall.h"

void VideoCollectionViewController::loadNewData()
{
    getMoreVideoWith();
}

// The header refreshes one request at a time, so no two replies overlap.
void VideoCollectionViewController::getMoreVideoWith()
{
    KSBNetInterface::startInterface().getIntersectionWithUid(KSBsharedManger::startManger().Uid(), typeV(), "1",
        pulledListReply(sharedFrom(this), [](VideoCollectionViewController& page, const kit::Value& reply) {
            page.showVideos(videosIn(reply), true);
        }));
}

void VideoCollectionViewController::openVideo(const std::shared_ptr<KSBVideoInfoModel>& video)
{
    RateTheAppGate::openDirectly(video, shared_from_this());
}
