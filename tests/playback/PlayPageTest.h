#pragma once

#include "devserver/DevServer.h"
#include "kit/base/RunLoop.h"
#include "kit/ui/AlertView.h"
#include "kit/ui/NavigationController.h"
#include "src/model/KSBVideoInfoModel.h"
#include "src/playback/PlayViewController.h"
#include "tests/support/AppUiTest.h"
#include "tests/support/DiskFaults.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// A case of the play page: the devserver in this process on free ports with the app's settings
// pointing at it, real media, a fresh home folder, the manual clock, and a navigation stack in the
// key window whose root stands for the page that opened the play page.
class PlayPageTest : public AppUiTest {
public:
    // The history file's records, newest first, and the record files as a case sets them up.
    static kit::Array historyRecords();
    static void writeHistory(const kit::Array& records);
    static void writeDownloadList(const kit::Array& records);
    // The record file as an earlier run left it, with the launch reading it on the records' queue:
    // the read waits at the file for as long as the hold lives (the main thread meanwhile finds no
    // records yet).
    static std::unique_ptr<kit::testing::DiskFaults::HeldReads> launchReading(const std::filesystem::path& path,
        const kit::Array& records);
    static std::filesystem::path historyPath();
    static std::filesystem::path downloadListPath();

protected:
    static void SetUpTestSuite();
    void SetUp() override;
    void TearDown() override;

    // Starts the devserver on free ports with a catalogue and points the app's settings at it.
    void startServer(const std::filesystem::path& dataFolder);
    // Restarts the devserver with its resolution rules ("Extra", "Chains", "Pages") changed.
    void useResolution(const std::function<void(kit::Value&)>& edit);
    // Restarts the devserver with a catalogue whose media sources name their episode
    // (".../clip-a.mp4?episode=14028"): the sample clips serve many episodes each, and this tells
    // them apart in what the player asks for.
    void markEpisodeSources();
    // Restarts the devserver with the address of one source of an episode changed.
    void changeSource(const std::string& episodeId, std::size_t source, const std::string& url);

    // The video of the catalogue with this id, as a list page hands it over.
    std::shared_ptr<KSBVideoInfoModel> video(const std::string& id) const;
    // A play page for the video, set up by `configure` and pushed without animation.
    std::shared_ptr<PlayViewController> open(const std::string& id,
        const std::function<void(PlayViewController&)>& configure = {});

    // A successful detail reply has been taken in.
    bool waitForDetail();
    // Playback has been prepared: the player's bar shows the duration.
    bool waitForPrepared();
    // The history job and every other background job have ended.
    static void waitForBackgroundJobs();

    // What the app asked of the server since the case began: API Methods in order, the API calls
    // of one Method, every other request, and the media asked for in order (a request through the
    // download proxy as "proxy " and its target's path; repeats of one path count once).
    std::vector<std::string> apiMethods() const;
    std::vector<kit::Value> apiCalls(const std::string& method) const;
    std::vector<kit::Value> httpRequests() const;
    std::vector<std::string> mediaPaths() const;
    // The ids of the episodes whose media the player asked for, directly or through the download
    // proxy, in order (after markEpisodeSources(); repeats of one episode count once).
    std::vector<std::string> playedEpisodes() const;
    // The player has asked for the media of this episode, the last one it asked for.
    bool waitForEpisode(const std::string& id) const;
    // The id of the episode the page's history record names, written as the app resigns active.
    std::string recordedEpisode();

    // The alerts on screen.
    std::vector<std::shared_ptr<kit::AlertView>> visibleAlerts() const;
    // Adds a failure rule to the server ("getVideoDetail=error").
    void fail(const std::string& rule);

    std::shared_ptr<devserver::DevServer> server;
    std::shared_ptr<kit::ViewController> opener;
    std::shared_ptr<kit::NavigationController> navigation;
    std::shared_ptr<PlayViewController> page;

private:
    // Restarts the devserver on a copy of its data folder in which `file` was changed by `edit`.
    void restartWithChanged(const char* file, const std::function<void(kit::Value&)>& edit);
};
