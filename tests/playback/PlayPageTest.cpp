/*
 * Provides the play-page fixture. Each case gets an in-process devserver on free ports, with the
 * app's settings pointed at it, and a navigation stack whose root stands for the opening page.
 * Cases that need other server data call edit helpers, which copy the data folder into the home
 * folder once, rewrite one JSON file and restart the server on the copy, so several edits stack.
 * Checks read back the server's request log, filtered into API calls, media paths and episode ids,
 * and read the history file after making the page write it. TearDown stops the player, ads and
 * background jobs before releasing views and stopping the server.
 */
#include "PlayPageTest.h"

#include "kit/base/AppFolders.h"
#include "kit/base/DispatchQueue.h"
#include "kit/base/FileStore.h"
#include "kit/base/Files.h"
#include "kit/base/Json.h"
#include "kit/base/PropertyList.h"
#include "kit/base/Settings.h"
#include "kit/base/UserDefaults.h"
#include "kit/media/MediaPlayer.h"
#include "kit/net/ReachabilityMonitor.h"
#include "kit/services/AdInterstitial.h"
#include "kit/ui/Label.h"
#include "kit/ui/Toast.h"
#include "src/playback/KSBplayVideoView.h"
#include "src/store/KSBDownloadRecord.h"
#include "src/store/KSBHistoryRecord.h"
#include "src/store/KSBsharedManger.h"
#include "src/store/RecordFile.h"
#include "src/widgets/KSBBaseViewController.h"
#include "tests/support/RecordFiles.h"
#include "tests/support/SampleMedia.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace {

std::filesystem::path sourceFolder()
{
    // NV_SOURCE_DIR locates the checked-in devserver data; without it, the current directory is
    // used.
    const char* folder = std::getenv("NV_SOURCE_DIR");
    return folder ? folder : ".";
}

std::string readText(const std::filesystem::path& path)
{
    // A missing file yields empty text.
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

bool writeRecords(const std::filesystem::path& path, const kit::Array& records)
{
    // Replaces every record in the file with `records`, using the MoveAsideAndStart damage policy;
    // callers assert the result.
    return nv::testing::changeRecordFile(path, RecordFile::WhenDamaged::MoveAsideAndStart, [&](kit::Array& current) {
        current = records;
        return true;
    });
}

} // namespace

void PlayPageTest::SetUpTestSuite()
{
    // Builds the sample clips once per suite; the server serves them as its media folder.
    ASSERT_TRUE(kit::testing::makeSampleMedia(NV_PLAYBACK_MEDIA_DIR));
}

void PlayPageTest::SetUp()
{
    AppUiTest::SetUp();
    // Forces the WiFi status so cases do not depend on the host's network.
    kit::ReachabilityMonitor::setOverride(kit::NetworkStatus::WiFi);

    // Starts on the checked-in data; the edit helpers later move the server to a copy.
    startServer(sourceFolder() / "devserver" / "data");

    // Uid 10001 is the one the detail request is expected to carry.
    KSBsharedManger::startManger().setUid("10001");
    kit::UserDefaults::standard().set("IOSDownLoad", kit::Value("1"));

    // Like every page of the app that opens the play page, portrait only.
    opener = std::make_shared<KSBBaseViewController>();
    navigation = kit::NavigationController::make(opener);
    window->setRootViewController(navigation);
    // Lets the root view appear before a case pushes the play page.
    loop().advance(0.01);
}

void PlayPageTest::TearDown()
{
    // Stops the player, cancels the ad and drains background jobs before the views are released;
    // the server stops last.
    if (auto player = kit::MediaPlayer::shared())
        player->reset();
    kit::AdInterstitial::shared(kit::Settings::shared().adKey())->cancel();
    waitForBackgroundJobs();
    window->setRootViewController(nullptr);
    page.reset();
    navigation.reset();
    opener.reset();
    if (server)
        server->stop();
    AppUiTest::TearDown();
}

void PlayPageTest::startServer(const std::filesystem::path& dataFolder)
{
    devserver::ServerOptions options = devserver::ServerOptions::defaults();
    // Port 0 lets the system pick free ports; the real addresses are read back below.
    options.port = 0;
    options.quiet = true;
    options.dataFolder = dataFolder;
    options.mediaFolder = NV_PLAYBACK_MEDIA_DIR;
    server = devserver::DevServer::create(options);
    std::string error;
    ASSERT_TRUE(server->start(&error)) << error;
    const devserver::Addresses& addresses = server->addresses();
    kit::Settings& settings = kit::Settings::shared();
    // The API and the download proxy share the base address; cloud media uses its own prefix.
    ASSERT_TRUE(settings.set("apiBaseUrl", addresses.base));
    ASSERT_TRUE(settings.set("webBaseUrl", addresses.web));
    ASSERT_TRUE(settings.set("downloadProxyBaseUrl", addresses.base));
    ASSERT_TRUE(settings.set("cloudVideoPrefix", addresses.cloud));
}

void PlayPageTest::restartWithChanged(const char* file, const std::function<void(kit::Value&)>& edit)
{
    // The copy lives in the case's home folder. Because it is copied only when absent, successive
    // edits in one case build on each other.
    const std::filesystem::path data = home() / "data";
    if (!std::filesystem::exists(data))
        std::filesystem::copy(sourceFolder() / "devserver" / "data", data, std::filesystem::copy_options::recursive);
    auto contents = kit::Json::parse(readText(data / file));
    ASSERT_TRUE(contents);
    edit(*contents);
    // The file is rewritten before the restart so the new server reads the edit.
    std::ofstream(data / file, std::ios::trunc) << kit::Json::write(*contents);
    server->stop();
    // A restart may bring new ports; startServer updates the settings again, and url() reads the
    // current addresses.
    startServer(data);
}

void PlayPageTest::useResolution(const std::function<void(kit::Value&)>& edit)
{
    restartWithChanged("resolution.json", edit);
}

void PlayPageTest::markEpisodeSources()
{
    restartWithChanged("videos.json", [](kit::Value& catalogue) {
        // Appends the episode id to each source containing /media/; e.g. {CLOUD}/media/clip-a.mp4
        // in episode 12001 becomes {CLOUD}/media/clip-a.mp4?episode=12001. Outside pages keep
        // their addresses.
        for (kit::Value& video : *catalogue.asArray())
            for (kit::Value& episode : *video.asDictionary()->at("VideoDetailList").asArray())
                for (kit::Value& source : *episode.asDictionary()->at("Urls").asArray())
                    if (source["Url"].stringValue().find("/media/") != std::string::npos)
                        source.set("Url", source["Url"].stringValue() + "?episode=" + episode["Id"].decimalText());
    });
}

void PlayPageTest::changeSource(const std::string& episodeId, std::size_t source, const std::string& url)
{
    restartWithChanged("videos.json", [&](kit::Value& catalogue) {
        // Sets the source at index `source` in every episode with that id.
        for (kit::Value& video : *catalogue.asArray())
            for (kit::Value& episode : *video.asDictionary()->at("VideoDetailList").asArray())
                if (episode["Id"].decimalText() == episodeId)
                    (*episode.asDictionary()->at("Urls").asArray())[source].set("Url", url);
    });
}

std::shared_ptr<KSBVideoInfoModel> PlayPageTest::video(const std::string& id) const
{
    // Reads the checked-in catalogue rather than an edited copy, with the server's current
    // addresses substituted for placeholders.
    const std::string text = server->addresses().substitute(
        readText(sourceFolder() / "devserver" / "data" / "videos.json"));
    auto catalogue = kit::Json::parse(text);
    if (catalogue && catalogue->asArray())
        for (const kit::Value& entry : *catalogue->asArray())
            if (entry["Id"].decimalText() == id)
                return KSBVideoInfoModel::initWithDict(entry);
    // An unknown id fails the case but returns an empty model so setup can go on.
    ADD_FAILURE() << "no video " << id << " in the catalogue";
    return std::make_shared<KSBVideoInfoModel>();
}

std::shared_ptr<PlayViewController> PlayPageTest::open(const std::string& id,
    const std::function<void(PlayViewController&)>& configure)
{
    // Each call replaces `page`; an earlier page lives on only while the navigation stack holds
    // it.
    page = std::make_shared<PlayViewController>();
    page->setModel(video(id));
    // configure runs before the push, so settings such as recent viewing take effect before the
    // page loads.
    if (configure)
        configure(*page);
    navigation->pushViewController(page, false);
    loop().advance(0.01);
    return page;
}

bool PlayPageTest::waitForDetail()
{
    return waitFor([this] { return page->dataResult() != nullptr; });
}

bool PlayPageTest::waitForPrepared()
{
    // Relies on the total-time label leaving 00:00:00 once the player knows the duration.
    return waitFor([this] { return page->playView()->totalTime()->text() != "00:00:00"; });
}

void PlayPageTest::waitForBackgroundJobs()
{
    kit::DispatchQueue::global().waitIdle();
}

std::vector<std::string> PlayPageTest::apiMethods() const
{
    std::vector<std::string> methods;
    // An empty method name matches every API entry.
    for (const kit::Value& entry : apiCalls({}))
        methods.push_back(entry["Method"].stringValue());
    return methods;
}

std::vector<kit::Value> PlayPageTest::apiCalls(const std::string& method) const
{
    std::vector<kit::Value> calls;
    // since(0) returns the whole log; clearing the log restarts what these helpers see.
    const kit::Value log = server->requestLog().since(0);
    if (const kit::Array* entries = log["Entries"].asArray())
        for (const kit::Value& entry : *entries)
            if (entry["Kind"].stringValue() == "api" && (method.empty() || entry["Method"].stringValue() == method))
                calls.push_back(entry);
    return calls;
}

std::vector<kit::Value> PlayPageTest::httpRequests() const
{
    std::vector<kit::Value> requests;
    const kit::Value log = server->requestLog().since(0);
    if (const kit::Array* entries = log["Entries"].asArray())
        for (const kit::Value& entry : *entries)
            if (entry["Kind"].stringValue() == "http")
                requests.push_back(entry);
    return requests;
}

std::vector<std::string> PlayPageTest::mediaPaths() const
{
    // The download proxy serves "url=<play-URL>?ref=brumlet&...": its target's path stands for it.
    static const std::string proxyPath = "/hack/flv/download";
    std::vector<std::string> paths;
    for (const kit::Value& request : httpRequests()) {
        std::string path = request["Path"].stringValue();
        if (path == proxyPath) {
            const std::string query = request["Query"].stringValue();
            const std::string target = query.substr(0, query.find("?ref=brumlet"));
            const auto hostEnd = target.find('/', target.find("//") + 2);
            // A target with no slash after its host gives "proxy " alone.
            path = "proxy " + (hostEnd == std::string::npos ? std::string() : target.substr(hostEnd));
        }
        // Keeps only media paths and collapses consecutive repeats; the same path counts again
        // after a different one.
        if (path.find("/media/") != std::string::npos && (paths.empty() || paths.back() != path))
            paths.push_back(path);
    }
    return paths;
}

std::vector<std::string> PlayPageTest::playedEpisodes() const
{
    // A direct request carries the mark in its query; a proxied one inside its target's address.
    static const std::string mark = "episode=";
    std::vector<std::string> episodes;
    for (const kit::Value& request : httpRequests()) {
        const std::string query = request["Query"].stringValue();
        const auto at = query.find(mark);
        if (at == std::string::npos)
            continue;
        const auto from = at + mark.size();
        // Reads the digits after the mark; for "episode=12001&x" this gives "12001". At the end of
        // the query, npos makes substr take the rest.
        const std::string id = query.substr(from, query.find_first_not_of("0123456789", from) - from);
        if (episodes.empty() || episodes.back() != id)
            episodes.push_back(id);
    }
    return episodes;
}

bool PlayPageTest::waitForEpisode(const std::string& id) const
{
    return waitFor([&] {
        const auto played = playedEpisodes();
        return !played.empty() && played.back() == id;
    });
}

std::string PlayPageTest::recordedEpisode()
{
    // OutApplication makes the page write its history on a background job, which is waited for
    // before reading; the front record is the newest.
    page->OutApplication();
    waitForBackgroundJobs();
    const kit::Array records = historyRecords();
    return records.empty() ? std::string() : records.front()["Id"].stringValue();
}

std::vector<std::shared_ptr<kit::AlertView>> PlayPageTest::visibleAlerts() const
{
    std::vector<std::shared_ptr<kit::AlertView>> alerts;
    // Alerts are direct subviews of the window, and hidden ones are skipped.
    for (const auto& view : window->subviews())
        if (auto alert = std::dynamic_pointer_cast<kit::AlertView>(view); alert && alert->isVisible())
            alerts.push_back(alert);
    return alerts;
}

void PlayPageTest::fail(const std::string& rule)
{
    std::string error;
    auto parsed = devserver::FailureRule::parse(rule, &error);
    // A rule that does not parse fails the case with the parser's message.
    ASSERT_TRUE(parsed) << error;
    server->failures().add(*parsed);
}

kit::Array PlayPageTest::historyRecords()
{
    return nv::testing::readRecordFile(kit::AppFolders::caches() / KSBHistoryRecord::fileName).records;
}

void PlayPageTest::writeHistory(const kit::Array& records)
{
    ASSERT_TRUE(writeRecords(kit::AppFolders::caches() / KSBHistoryRecord::fileName, records));
}

void PlayPageTest::writeDownloadList(const kit::Array& records)
{
    ASSERT_TRUE(writeRecords(kit::AppFolders::caches() / KSBDownloadRecord::fileName, records));
}

std::unique_ptr<kit::testing::DiskFaults::HeldReads> PlayPageTest::launchReading(const std::filesystem::path& path,
    const kit::Array& records)
{
    namespace DiskFaults = kit::testing::DiskFaults;
    // Writes the records as an XML property list before any hold exists.
    EXPECT_TRUE(kit::FileStore::writeAtomically(path, kit::PropertyList::writeXml(kit::Value(records))));
    // The hold must exist before readInBackground so the read stops at the file.
    auto held = std::make_unique<DiskFaults::HeldReads>(path);
    RecordStore::at(path).readInBackground();
    // Waits until the read is held, then confirms the store still reports it unread.
    EXPECT_TRUE(DiskFaults::waitForHeld(DiskFaults::FileStep::Read));
    EXPECT_FALSE(RecordStore::at(path).isRead());
    // Returning the hold lets the caller decide when the read continues.
    return held;
}

std::filesystem::path PlayPageTest::historyPath()
{
    return kit::AppFolders::caches() / KSBHistoryRecord::fileName;
}

std::filesystem::path PlayPageTest::downloadListPath()
{
    return kit::AppFolders::caches() / KSBDownloadRecord::fileName;
}
