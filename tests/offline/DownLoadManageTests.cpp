#include "DownloadTest.h"
#include "ShortIdleTimeout.h"
#include "kit/base/DispatchQueue.h"
#include "kit/base/Settings.h"
#include "kit/ui/Label.h"
#include "kit/ui/Toast.h"
#include "kit/ui/Window.h"
#include "src/offline/DownloadListActions.h"
#include "src/offline/EpisodeRowState.h"
#include "src/offline/OffLineTableViewCell.h"
#include "tests/support/DiskFaults.h"
#include "tests/support/RefusedAddress.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

namespace DiskFaults = kit::testing::DiskFaults;

using DownLoadManageTests = DownloadTest;

TEST_F(DownLoadManageTests, APostedRecordIsStoredQueuedDownloadedAndReportedInOrder)
{
    std::optional<KSBDownloadKey> queuedKey;
    bool told = false;
    manager().addToCurrentLoadListByDic(record("7", server.url("/episode/300000")), [&](const auto& key) {
        queuedKey = key;
        told = true;
    });
    ASSERT_TRUE(waitFor([&] { return told; }));
    ASSERT_TRUE(queuedKey);
    EXPECT_EQ(*queuedKey, (KSBDownloadKey { 0, 0, "7" }));
    EXPECT_TRUE(stored("7")["IsDownLoad"].boolValue());

    ASSERT_TRUE(waitForEnd("7"));
    EXPECT_EQ(delegate->calls, (std::vector<std::string> { "before 7", "during 7", "after 7 0" }));
    EXPECT_EQ(fileBytes(finished("7")), EpisodeServer::bytes(300000));
    EXPECT_FALSE(std::filesystem::exists(partial("7")));
    kit::Value after = stored("7");
    EXPECT_EQ(after["IsFail"].stringValue(), "Success");
    EXPECT_TRUE(after["IsDownLoad"].boolValue()) << "a finished record stays as it was";
    EXPECT_EQ(after["HaveLoad"].stringValue(), "0");
    EXPECT_EQ(after["TotalFileSize"].stringValue(), "300000.000000");
    EXPECT_DOUBLE_EQ(delegate->lastProgress, 1);
    EXPECT_DOUBLE_EQ(delegate->lastTotal, 300000);
}

TEST_F(DownLoadManageTests, AResumedTransferCountsThePartialFileFromItsFirstReport)
{
    std::string content = EpisodeServer::bytes(500000);
    writePartial("8", std::string_view(content).substr(0, 200000), 500000);
    manager().addToCurrentLoadListByDic(record("8", server.url("/episode/500000")));
    ASSERT_TRUE(waitForEnd("8"));
    EXPECT_GE(delegate->firstCurrent, 200000);
    EXPECT_GE(delegate->firstProgress, 0.4);
    kit::Value after = stored("8");
    EXPECT_EQ(after["HaveLoad"].stringValue(), "200000");
    EXPECT_EQ(after["TotalFileSize"].stringValue(), "500000.000000");
    EXPECT_EQ(fileBytes(finished("8")), content);
    EXPECT_EQ(server.requests(), (std::vector<std::string> { "/episode/500000 bytes=200000-" }));
}

// The demo's relaunch on another port: a record made against the local server of the run before
// resumes from the server the settings name now, and keeps the address it was made with.
TEST_F(DownLoadManageTests, AnUnfinishedDownloadOfAnEarlierRunsServerResumesFromTheServerOfNow)
{
    const auto pointTheAppAt = [](const std::string& origin) {
        kit::Settings& settings = kit::Settings::shared();
        for (const char* key : { "apiBaseUrl", "downloadProxyBaseUrl", "cloudVideoPrefix" })
            ASSERT_TRUE(settings.set(key, origin)) << key;
        ASSERT_TRUE(settings.set("webBaseUrl", origin + "/NurriVideo"));
    };
    nv::testing::RefusedAddress earlier;
    pointTheAppAt(earlier.base());
    const std::string address = earlier.base() + "/episode/500000";
    manager().addToCurrentLoadListByDic(record("30", address));
    ASSERT_TRUE(waitForEnd("30"));
    ASSERT_EQ(delegate->calls, (std::vector<std::string> { "fail 30" })) << "that server has gone";
    const std::string content = EpisodeServer::bytes(500000);
    writePartial("30", std::string_view(content).substr(0, 200000), 500000);

    pointTheAppAt(server.url(""));
    delegate->calls.clear();
    manager().addToCurrentLoadListByDic(stored("30"));
    ASSERT_TRUE(waitForEnd("30"));
    EXPECT_EQ(delegate->calls, (std::vector<std::string> { "before 30", "during 30", "after 30 0" }));
    EXPECT_EQ(server.requests(), (std::vector<std::string> { "/episode/500000 bytes=200000-" }));
    EXPECT_TRUE(fileBytes(finished("30")) == content) << "the whole episode, its first bytes from the partial file";
    EXPECT_EQ(stored("30")["URLString"].stringValue(), address);
}

// The total comes from "auto_rate" when it holds "filesize=" with a whole size and, later, ", original_rate";
// else from the response (the bytes on disk included).
TEST_F(DownLoadManageTests, TheTotalSizeComesFromAutoRateWhenItNamesOne)
{
    struct Case {
        std::string header;
        std::optional<std::int64_t> total;
    };
    const std::vector<Case> cases {
        { "speed=1, filesize=123456789, original_rate=5", 123456789 },
        { "filesize=9223372036854775807, original_rate", 9223372036854775807 },
        { "filesize=9223372036854775808, original_rate", std::nullopt },
        { "filesize=42abc, original_rate=5", std::nullopt },
        { "filesize=, original_rate", std::nullopt },
        { "filesize=x1, original_rate", std::nullopt },
        { "filesize=-5, original_rate", std::nullopt },
        { "filesize=123456", std::nullopt },
        { ", original_rate=1 filesize=5", std::nullopt },
        { "", std::nullopt },
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.header);
        EXPECT_EQ(DownLoadManage::totalSizeFromAutoRate(testCase.header), testCase.total);
    }

    writeFile(partial("9"), EpisodeServer::bytes(1000));
    manager().addToCurrentLoadListByDic(
        record("9", server.url("/auto-rate/4000?v=filesize%3D777%2C%20original_rate%3D1")));
    manager().addToCurrentLoadListByDic(record("10", server.url("/auto-rate/4000?v=filesize%3D777")));
    ASSERT_TRUE(waitForEnd("10"));
    EXPECT_EQ(stored("9")["TotalFileSize"].stringValue(), "777.000000");
    EXPECT_EQ(stored("10")["TotalFileSize"].stringValue(), "4000.000000");
}

// A "filesize=" that is no size (an absurd one, a negative or non-numeric one) or that is less than the
// bytes already on disk is not stored as the total: the response's own total is.
TEST_F(DownLoadManageTests, AnAutoRateSizeThatCannotBeTheFileSizeIsNotStored)
{
    struct Case {
        std::string id;
        std::string filesize;
        std::size_t onDisk;
        std::string total;
    };
    const std::vector<Case> cases {
        { "50", "5000", 0, "5000.000000" },
        { "51", "1000000000000000000000000000000", 0, "4000.000000" },
        { "52", "-5", 0, "4000.000000" },
        { "53", "12abc", 0, "4000.000000" },
        { "54", "1000", 2000, "4000.000000" },
        { "55", "2000", 2000, "2000.000000" },
    };
    for (const auto& testCase : cases) {
        if (testCase.onDisk > 0)
            writePartial(testCase.id, EpisodeServer::bytes(testCase.onDisk), 4000);
        // "filesize=<size>, original_rate=1", as a query value.
        manager().addToCurrentLoadListByDic(record(testCase.id,
            server.url("/auto-rate/4000?v=filesize%3D" + testCase.filesize + "%2C%20original_rate%3D1")));
    }
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.filesize);
        ASSERT_TRUE(waitForEnd(testCase.id));
        kit::Value stored = DownloadTest::stored(testCase.id);
        EXPECT_EQ(stored["HaveLoad"].stringValue(), std::to_string(testCase.onDisk));
        EXPECT_EQ(stored["TotalFileSize"].stringValue(), testCase.total);
    }
}

// A finished file shorter than 1000 bytes is an error page: judged by the whole file, whatever the last
// response added or declared.
TEST_F(DownLoadManageTests, AWholeFileUnder1000BytesFailsAndIsDeleted)
{
    struct Case {
        std::string id;
        std::string path;
        std::size_t onDisk;
        bool tooShort;
    };
    const std::vector<Case> cases {
        { "11", "/plain/999", 0, true }, { "12", "/plain/1000", 0, false },
        { "13", "/episode/5000", 4500, false }, // the resumed part is only 500 bytes
        { "14", "/chunked/5000", 0, false },    // no Content-Length: the bytes received count
        { "15", "/chunked/700", 0, true },
        { "16", "/plain/800", 600, true }, // the server ignored the range: counted from zero
    };
    for (const auto& testCase : cases) {
        if (testCase.onDisk > 0)
            writePartial(testCase.id, EpisodeServer::bytes(testCase.onDisk), 5000);
        manager().addToCurrentLoadListByDic(record(testCase.id, server.url(testCase.path)));
    }
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.path);
        ASSERT_TRUE(waitForEnd(testCase.id));
        std::string after = "after " + testCase.id + (testCase.tooShort ? " 1" : " 0");
        EXPECT_NE(std::find(delegate->calls.begin(), delegate->calls.end(), after), delegate->calls.end());
        kit::Value stored = DownloadTest::stored(testCase.id);
        EXPECT_EQ(std::filesystem::exists(finished(testCase.id)), !testCase.tooShort);
        EXPECT_EQ(stored["IsFail"].stringValue(), testCase.tooShort ? "Fail" : "Success");
        EXPECT_EQ(stored["IsDownLoad"].boolValue(), !testCase.tooShort);
    }
}

TEST_F(DownLoadManageTests, AFailureWhileReachableMarksTheRecordFailedAndKeepsThePartialFile)
{
    writeFile(partial("20"), "first bytes");
    writeFile(finished("20"), "an error page kept by an old run");
    manager().addToCurrentLoadListByDic(record("20", server.url("/missing")));
    ASSERT_TRUE(waitForEnd("20"));
    EXPECT_EQ(delegate->calls, (std::vector<std::string> { "fail 20" }));
    kit::Value after = stored("20");
    EXPECT_EQ(after["IsFail"].stringValue(), "Fail");
    EXPECT_FALSE(after["IsDownLoad"].boolValue());
    EXPECT_EQ(fileBytes(partial("20")), "first bytes");
    EXPECT_FALSE(std::filesystem::exists(finished("20")));
}

// A full disk fails the episode and says so, and its record is marked failed even when the disk
// refuses that write too (the mark goes with the next write of the records); once there is room the
// episode resumes from its partial file to the whole file.
TEST_F(DownLoadManageTests, AFullDiskMarksTheEpisodeFailedTellsTheUserAndResumesWhole)
{
    auto window = kit::Window::make();
    window->makeKeyAndVisible();
    struct SpaceGuard {
        ~SpaceGuard() { DiskFaults::unlimitSpace(); }
    } guard;
    std::string content = EpisodeServer::bytes(600000);
    manager().addToCurrentLoadListByDic(record("30", server.url("/episode/600000")));
    // Room for the record's writes until the failure, and a part of the file.
    DiskFaults::limitSpace(kit::AppFolders::caches(), 200000);
    ASSERT_TRUE(waitForEnd("30"));
    EXPECT_EQ(kit::Toast::shared()->text(), "存储空间不足。");
    EXPECT_FALSE(kit::Toast::shared()->isSuccess());
    auto kept = std::filesystem::file_size(partial("30"));
    EXPECT_GT(kept, 0u);
    EXPECT_EQ(stored("30")["IsFail"].stringValue(), "") << "the disk refused the mark";

    DiskFaults::unlimitSpace();
    manager().addToCurrentLoadListByDic(record("31", server.url("/episode/5000"), "m2"));
    ASSERT_TRUE(waitForEnd("31"));
    EXPECT_EQ(stored("30")["IsFail"].stringValue(), "Fail");
    EXPECT_FALSE(stored("30")["IsDownLoad"].boolValue());

    manager().addToCurrentLoadListByDic(record("30", server.url("/episode/600000")));
    ASSERT_TRUE(waitFor([&] { return delegate->calls.back() == "after 30 0"; }));
    DownloadRecords::store().waitIdle();
    EXPECT_TRUE(fileBytes(finished("30")) == content);
    EXPECT_EQ(server.requests().back(), "/episode/600000 bytes=" + std::to_string(kept) + "-");
    EXPECT_EQ(stored("30")["IsFail"].stringValue(), "Success");
}

// A length no disk holds (or no size field) fails the episode at once as a full disk: the user is
// told, the record is marked failed, and no absurd size is stored or shown.
TEST_F(DownLoadManageTests, ALengthNoDiskHoldsFailsAtOnceAsAFullDisk)
{
    auto window = kit::Window::make();
    window->makeKeyAndVisible();
    struct Case {
        const char* id;
        const char* length;
    };
    for (const Case& test : { Case { "41", "1000000000000000" }, Case { "42", "9223372036854775807" },
             Case { "43", "1000000000000000000000000000000" } }) {
        SCOPED_TRACE(test.length);
        manager().addToCurrentLoadListByDic(
            record(test.id, server.url(std::string("/declares?length=") + test.length)));
        ASSERT_TRUE(waitForEnd(test.id));
        EXPECT_EQ(delegate->calls.back(), std::string("fail ") + test.id);
        EXPECT_EQ(std::count(delegate->calls.begin(), delegate->calls.end(), std::string("before ") + test.id), 0)
            << "sizes were stored and shown";
        EXPECT_EQ(kit::Toast::shared()->text(), "存储空间不足。");
        kit::Value stored = DownloadTest::stored(test.id);
        EXPECT_EQ(stored["IsFail"].stringValue(), "Fail");
        EXPECT_FALSE(stored["IsDownLoad"].boolValue());
        EXPECT_TRUE(stored["TotalFileSize"].isNull()) << stored["TotalFileSize"].stringValue();
        EXPECT_FALSE(std::filesystem::exists(partial(test.id)));
    }
}

// A pause or a delete that comes once the transfer has ended (its file synced, the rename under way)
// is too late to stop it. The pause leaves the episode finished, as its report tells; the delete
// still removes the episode, its file included, once the rename is done, and nothing is reported.
TEST_F(DownLoadManageTests, APauseOrDeleteTooLateForTheTransferActsOnItsEnd)
{
    std::string content = EpisodeServer::bytes(300000);
    struct RenameGate {
        ~RenameGate() { DiskFaults::openGate(DiskFaults::FileStep::Rename); }
    } guard;
    auto endTransferAtTheRename = [&](const std::string& id) {
        DiskFaults::closeGate(DiskFaults::FileStep::Rename, finished(id));
        manager().addToCurrentLoadListByDic(record(id, server.url("/episode/300000")));
        // The intake runs on the main loop.
        return waitFor([] { return DiskFaults::held(DiskFaults::FileStep::Rename) > 0; });
    };
    auto letTheRenameGo = [] {
        DiskFaults::openGate(DiskFaults::FileStep::Rename);
        EXPECT_TRUE(waitFor([] { return kit::DispatchQueue::blocksInFlight() == 0; }));
        kit::RunLoop::main().runPending();
        DownloadRecords::store().waitIdle();
    };
    auto requeue = [](const kit::Value&) { ADD_FAILURE() << "nothing is queued again"; };

    ASSERT_TRUE(endTransferAtTheRename("51"));
    auto cell = std::make_shared<OffLineTableViewCell>();
    cell->loadLabel()->setText(EpisodeRowState::kLoadingText);
    DownloadListActions::stopOrContinue(stored("51"), *cell, DownloadListActions::Requeues::Paused, requeue);
    EXPECT_EQ(cell->loadLabel()->text(), EpisodeRowState::kLoadingText) << "shown paused";
    letTheRenameGo();
    ASSERT_TRUE(waitForEnd("51"));
    EXPECT_EQ(delegate->calls.back(), "after 51 0");
    EXPECT_EQ(stored("51")["IsFail"].stringValue(), "Success");
    EXPECT_EQ(fileBytes(finished("51")), content);

    ASSERT_TRUE(endTransferAtTheRename("52"));
    DownloadListActions::deleteRecords("Id", { "52" }, requeue);
    letTheRenameGo();
    EXPECT_TRUE(waitFor([] { return !manager().hasTransferFor("52"); }));
    kit::RunLoop::main().runPending();
    EXPECT_FALSE(delegate->ended("52"));
    EXPECT_TRUE(stored("52").isNull());
    EXPECT_FALSE(std::filesystem::exists(finished("52")));
    EXPECT_FALSE(std::filesystem::exists(partial("52")));
}

TEST_F(DownLoadManageTests, AFailureNeverDeletesAWholeFinishedEpisode)
{
    std::string whole = EpisodeServer::bytes(1000000);
    writeFile(finished("21"), whole);
    manager().addToCurrentLoadListByDic(record("21", server.url("/missing")));
    ASSERT_TRUE(waitForEnd("21"));
    EXPECT_EQ(fileBytes(finished("21")), whole);
    EXPECT_EQ(stored("21")["IsFail"].stringValue(), "Fail");
}

// A transfer that stops sending in the middle times out, and its retry goes on from the bytes on
// disk: the episode finishes whole, and the one queued behind it follows.
TEST_F(DownLoadManageTests, AStalledTransferIsRetriedFromItsPartialFileAndTheQueueGoesOn)
{
    ShortIdleTimeout shortTimeOut(1);
    manager().addToCurrentLoadListByDic(record("23", server.url("/stops-midway/400000")));
    manager().addToCurrentLoadListByDic(record("24", server.url("/episode/5000")));
    ASSERT_TRUE(waitForEnd("24"));
    const std::vector<std::string> requests = server.requests();
    ASSERT_GE(requests.size(), 3u);
    EXPECT_EQ(requests[0], "/stops-midway/400000 -");
    EXPECT_EQ(requests[1], "/stops-midway/400000 bytes=200000-");
    EXPECT_EQ(requests.back(), "/episode/5000 -");
    EXPECT_EQ(fileBytes(finished("23")), EpisodeServer::bytes(400000));
    EXPECT_EQ(stored("23")["IsFail"].stringValue(), "Success");
    EXPECT_EQ(stored("24")["IsFail"].stringValue(), "Success");
    EXPECT_DOUBLE_EQ(delegate->lastProgress, 1);
}

TEST_F(DownLoadManageTests, AFailureWhileUnreachableGoesToThePersonalPageAndKeepsTheOutcome)
{
    kit::Value posted = record("22", server.url("/episode/5000"));
    posted.set("IsFail", "Success");
    kit::ReachabilityMonitor::setOverride(kit::NetworkStatus::None);
    manager().addToCurrentLoadListByDic(posted);
    ASSERT_TRUE(waitForEnd("22"));
    EXPECT_EQ(delegate->calls, (std::vector<std::string> { "fail 22", "mine 22" }));
    kit::Value after = stored("22");
    EXPECT_EQ(after["IsFail"].stringValue(), "Success");
    EXPECT_FALSE(after["IsDownLoad"].boolValue());
}

TEST_F(DownLoadManageTests, KeysFollowTheGroupedListAndADuplicatePostStartsNoSecondTransfer)
{
    std::vector<std::optional<KSBDownloadKey>> keys;
    auto note = [&](const std::optional<KSBDownloadKey>& key) { keys.push_back(key); };
    manager().addToCurrentLoadListByDic(record("30", server.url("/stops-midway/400000"), "a"), note);
    manager().addToCurrentLoadListByDic(record("31", server.url("/episode/4000"), "b"), note);
    manager().addToCurrentLoadListByDic(record("32", server.url("/episode/4000"), "a"), note);
    ASSERT_TRUE(waitFor([&] { return keys.size() == 3; }));
    EXPECT_EQ(keys[0], (KSBDownloadKey { 0, 0, "30" }));
    EXPECT_EQ(keys[1], (KSBDownloadKey { 1, 0, "31" }));
    EXPECT_EQ(keys[2], (KSBDownloadKey { 0, 1, "32" }));

    kit::Value again = record("31", server.url("/episode/4000"), "b");
    again.set("Name", "新名");
    manager().addToCurrentLoadListByDic(again, note);
    ASSERT_TRUE(waitFor([&] { return keys.size() == 4; }));
    EXPECT_EQ(keys[3], (KSBDownloadKey { 1, 0, "31" })) << "replaced in place";
    EXPECT_EQ(manager().netWorkQueue()->transfers().size(), 3u) << "merged with the waiting transfer";
    auto records = storedRecords();
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[1]["Name"].stringValue(), "新名");
}

// A series whose id one producer stored as a number and another as text is one group of the keys.
TEST_F(DownLoadManageTests, AVideoIdStoredAsNumberAndAsTextIsOneGroup)
{
    std::vector<std::optional<KSBDownloadKey>> keys;
    auto note = [&](const std::optional<KSBDownloadKey>& key) { keys.push_back(key); };
    kit::Value asNumber = record("52", server.url("/episode/4000"));
    asNumber.set("movieId", kit::Value(6700));
    manager().addToCurrentLoadListByDic(record("50", server.url("/episode/4000"), "other"), note);
    manager().addToCurrentLoadListByDic(record("51", server.url("/episode/4000"), "6700"), note);
    manager().addToCurrentLoadListByDic(asNumber, note);
    ASSERT_TRUE(waitFor([&] { return keys.size() == 3; }));
    EXPECT_EQ(keys[1], (KSBDownloadKey { 1, 0, "51" }));
    EXPECT_EQ(keys[2], (KSBDownloadKey { 1, 1, "52" }));
}

TEST_F(DownLoadManageTests, HostileIdsAreDroppedAndOnlyWebAddressesAreFetched)
{
    std::vector<std::optional<KSBDownloadKey>> keys;
    auto note = [&](const std::optional<KSBDownloadKey>& key) { keys.push_back(key); };
    for (kit::Value id :
        { kit::Value("../7"), kit::Value("7a"), kit::Value("123456789012345678901"), kit::Value(1.5), kit::Value() }) {
        kit::Value hostile = record("1", server.url("/episode/4000"));
        hostile.set("Id", id);
        manager().addToCurrentLoadListByDic(hostile, note);
    }
    ASSERT_TRUE(waitFor([&] { return keys.size() == 5; }));
    for (const auto& key : keys)
        EXPECT_FALSE(key);
    EXPECT_TRUE(storedRecords().empty());

    manager().addToCurrentLoadListByDic(record("40", "file:///etc/passwd"));
    ASSERT_TRUE(waitForEnd("40"));
    EXPECT_EQ(stored("40")["IsFail"].stringValue(), "Fail");
    EXPECT_FALSE(std::filesystem::exists(finished("40")));
}

// A case that ends mid-transfer leaves nothing to the next: the transfer is stopped, its partial file
// stays as it was, and the manager starts again without a queue or delegates.
TEST_F(DownLoadManageTests, AResetStopsTheTransfersSilentlyAndForgetsTheQueue)
{
    manager().addToCurrentLoadListByDic(record("40", server.url("/stops-midway/400000")));
    ASSERT_TRUE(waitFor([&] { return fileBytes(partial("40")).size() == 200000; }));
    auto transfer = manager().netWorkQueue()->transfers().at(0);

    kit::testing::resetProcessState();
    EXPECT_EQ(transfer->state(), kit::DownloadTransfer::State::Cancelled);
    EXPECT_FALSE(manager().netWorkQueue());
    EXPECT_FALSE(manager().delegate());
    EXPECT_FALSE(manager().minedelegate());
    EXPECT_EQ(fileBytes(partial("40")).size(), 200000u);
}

// Transfer ids start again at 1 with the queue of the next case: a transfer the case before meant to
// discard never takes the end of the next case's first transfer with it.
TEST_F(DownLoadManageTests, AResetForgetsTheTransfersToDiscard)
{
    manager().addToCurrentLoadListByDic(record("60", server.url("/stops-midway/400000")));
    ASSERT_TRUE(waitFor([] { return manager().hasTransferFor("60"); }));
    manager().discardWhenEnded(*manager().netWorkQueue()->transfers().at(0));

    startCase();
    manager().addToCurrentLoadListByDic(record("61", server.url("/episode/300000")));
    ASSERT_TRUE(waitForEnd("61"));
    EXPECT_EQ(delegate->calls.back(), "after 61 0");
}

} // namespace
