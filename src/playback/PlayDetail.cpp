/*
 * Requests a video's detail, stores the parsed reply and picks the episode a visit opens on.
 * `take` fills a lazily made detail model from the reply's "Data" and "Extra" and appends its
 * episodes to the page's list. firstEpisode then reads the page's inputs and that list to choose
 * the starting index and move the segment control.
 */
#include "src/playback/PlayDetail.h"

#include "src/api/KSBNetInterface.h"
#include "src/playback/PlayEpisodeList.h"
#include "src/playback/PlayHistoryRecorder.h"
#include "src/playback/PlayInputs.h"
#include "src/store/KSBsharedManger.h"

void PlayDetail::request(const KSBVideoInfoModel& video, KSBNetResultBlock reply)
{
    KSBNetInterface::startInterface().getVoideoDetailWithUid(KSBsharedManger::startManger().Uid(),
        video.movieId().decimalText(), video.ThirdType().decimalText(), "1", std::move(reply));
}

bool PlayDetail::take(const kit::Value& reply, PlayEpisodeList& episodes)
{
    if (!m_detail)
        m_detail = std::make_shared<KSBVideoDetailModel>();
    const kit::Value& data = reply["Data"];
    if (!data.isDictionary())
        return false;
    m_detail->setDataVideoDetail(data);
    m_detail->setVideoExtra(reply["Extra"]);
    if (const auto& list = m_detail->VideoDetailList())
        episodes.append(*list);
    return true;
}

std::int64_t PlayDetail::firstEpisode(const PlayInputs& inputs, PlayEpisodeList& episodes)
{
    // An offline visit keeps its loadNumber and leaves the list's position and segment control
    // untouched.
    if (inputs.fromOffLine)
        return inputs.loadNumber;
    if (inputs.notFinishLoad || inputs.fromRecent) {
        episodes.moveSegmentControlTo(episodes.shownSegment());
        return inputs.notFinishLoad ? inputs.loadNumber : inputs.recentNumber;
    }
    // The recorded number is taken as one-based: a record of 5 gives index 4, which
    // setPlayingPosition stores back as playing number "5".
    const std::int64_t episode = PlayHistoryRecorder::lastEpisodeNumber(inputs.model->movieId()) - 1;
    episodes.setPlayingPosition(episode);
    episodes.moveSegmentControlTo(episodes.shownSegment());
    return episode;
}
