#pragma once

#include "kit/base/NotificationCenter.h"
#include "kit/base/Value.h"
#include "src/model/KSBVideoDetailListSingleModel.h"
#include "src/model/KSBVideoDetailModel.h"
#include "src/model/KSBVideoInfoModel.h"
#include "src/playback/EpisodeDownload.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kit {
class View;
}
class KSBMultipleChoiceView;
class RecordStore;
class KSBMultipleChoiceViewDelegate;

// The play page's download requests: the picker of the cache button, the pass that posts one
// download record per chosen episode as "SendUrl", and the two looks into the download list.
// Owned by the page; main thread only, apart from the pass's poster read.
class PlayDownloadPicker {
public:
    using EpisodeList = std::vector<std::shared_ptr<KSBVideoDetailListSingleModel>>;

    // What a pass takes of the page when it starts.
    struct Video {
        const KSBVideoInfoModel& video;
        const KSBVideoDetailModel* detail; // none until the detail reply came
        std::int64_t episodeCount { 0 };
        bool playError { false };
        // The page was opened with the poster (offline, history, unfinished download): the records
        // carry it in place of a fresh read.
        bool carriedPoster { false };
        const std::optional<kit::Data>& imagedata;
    };
    // Runs on the main thread after a pass: failed is true when it stopped at an episode.
    using Outcome = std::function<void(bool failed)>;

    // Reads the video's episodes in the download list again; the next picker marks them. While the
    // launch still reads the list they are not known: a picker opened meanwhile takes no choice
    // (an episode it would offer may be downloaded already) until they are read, when it lands.
    void readQueued(const kit::Value& movieId);
    // Opens a new picker over `host` with the episodes; its choice goes to `delegate`.
    void open(kit::View& host, const EpisodeList& episodes, bool isVariety,
        std::weak_ptr<KSBMultipleChoiceViewDelegate> delegate);
    // Takes the picker off the screen at once, without a request.
    void close();

    // The pass over the chosen episodes (rows: their list rows as decimal texts), in the order of
    // choice: each from its first valid source, complex ones through the resolution chain. It stops
    // at an episode without one, whose id cannot name a file, or while the page's last source failed.
    // The poster is read once, off the main thread; the records go out with `sender` as the posting
    // object, whether or not the page is still there.
    void request(const EpisodeList& episodes, const std::vector<std::string>& rows, const Video& video,
        std::weak_ptr<const void> sender, Outcome outcome) const;

    const std::shared_ptr<KSBMultipleChoiceView>& picker() const { return m_picker; }
    // None while the list is not read yet.
    const std::vector<std::string>& queued() const;

    // Decimal texts of the ids of the video's episodes in the download list.
    static std::vector<std::string> readCacheFileFromId(const kit::Value& movieId);
    // On the main thread: false while the launch still reads the list (see isListRead).
    static bool ifIsInLoadList(const kit::Value& episodeId);
    // The download list's store: isRead() is false only on the main thread while the launch reads it.
    static RecordStore& downloadList();

private:
    struct Plan;
    static Plan plan(const EpisodeList& episodes, const std::vector<std::string>& rows, const Video& video);
    static void post(std::shared_ptr<const Plan> plan, const std::weak_ptr<const void>& sender, const Outcome& outcome);

    // Null while the list is not read yet.
    std::shared_ptr<std::vector<std::string>> m_queued;
    kit::NotificationCenter::Observation m_listRead;
    std::shared_ptr<KSBMultipleChoiceView> m_picker;
};
