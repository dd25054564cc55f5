#include "src/store/RecordStore.h"

#include "StoreTestHome.h"
#include "kit/base/DispatchQueue.h"
#include "kit/base/NotificationCenter.h"
#include "kit/base/PathLock.h"
#include "kit/base/RunLoop.h"
#include "tests/support/DiskFaults.h"
#include "tests/support/GateWatchdog.h"
#include "tests/support/RecordFiles.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

// Background work lands however loaded the machine; only a hang reaches the watchdog.
constexpr double settlingLimit = awaiting::kWatchdog;

// The helper program, started with this test's environment; its output comes through a pipe.
class Helper {
public:
    explicit Helper(std::vector<std::string> arguments)
    {
        arguments.insert(arguments.begin(), NV_STORE_RECORD_HELPER);
        int ends[2];
        EXPECT_EQ(::pipe(ends), 0);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, ends[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, ends[0]);
        std::vector<char*> argv;
        for (auto& argument : arguments)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        EXPECT_EQ(::posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), environ), 0);
        posix_spawn_file_actions_destroy(&actions);
        ::close(ends[1]);
        m_output = ::fdopen(ends[0], "r");
    }
    ~Helper()
    {
        if (m_pid > 0)
            kill();
        std::fclose(m_output);
    }

    // The next id the helper applied; -1 once it has ended.
    long nextId()
    {
        char line[32];
        if (!std::fgets(line, sizeof line, m_output))
            return -1;
        char* end = nullptr;
        const long id = std::strtol(line, &end, 10);
        return end == line ? -1 : id;
    }
    int wait()
    {
        int status = 0;
        ::waitpid(m_pid, &status, 0);
        m_pid = 0;
        return status;
    }
    void kill()
    {
        ::kill(m_pid, SIGKILL);
        wait();
    }

private:
    pid_t m_pid { 0 };
    std::FILE* m_output { nullptr };
};

class RecordStoreTests : public StoreTestHome {
protected:
    void SetUp() override
    {
        StoreTestHome::SetUp();
        kit::RunLoop::main().bindToCurrentThread();
    }

    std::filesystem::path path() const { return cachesFile("records.plist"); }
    RecordStore& store() const { return RecordStore::at(path()); }

    static RecordStore::Change append(long id)
    {
        return { .edit = [id](RecordList& records) {
            records.push_back(record(id, "A"));
            return true;
        } };
    }
    static std::vector<long> ids(const kit::Array& records)
    {
        std::vector<long> found;
        for (const kit::Value& each : records)
            found.push_back(static_cast<long>(each["Id"].integerValue()));
        return found;
    }
    // Names the record at `index`; changes nothing when it has that name already.
    static RecordStore::Change rename(std::size_t index, std::string name)
    {
        return { .edit = [index, name](RecordList& records) {
            if (records[index]["Name"] == kit::Value(name))
                return false;
            records.edit(index).set("Name", name);
            return true;
        } };
    }
    std::vector<long> idsInFile() const { return ids(RecordFile::read(path()).records); }
    // Writes the file as another process would, leaving its store to read it first.
    static void writeUnread(const std::filesystem::path& path, const kit::Array& records)
    {
        ASSERT_TRUE(kit::FileStore::writeAtomically(path, kit::PropertyList::writeXml(kit::Value(records))));
    }
    std::vector<long> idsInMemory() const { return ids(store().records()->toArray()); }
};

// The main thread's change is in memory when the call returns, while the file's lock is held by
// someone else: the change neither took the lock nor wrote, and the file follows once it is free.
TEST_F(RecordStoreTests, AChangeOnTheMainThreadNeverWaitsForTheFile)
{
    writeRecords(path(), { record(1, "A") });
    const std::string before = kit::FileStore::read(path()).bytes;
    nv::testing::FileLockGate gate(path());

    ASSERT_TRUE(store().change(append(2)));
    kit::RunLoop::main().runPending(); // the pass of the main loop that hands the change to the writer
    EXPECT_EQ(idsInMemory(), (std::vector<long> { 1, 2 }));
    EXPECT_EQ(kit::FileStore::read(path()).bytes, before);

    gate.open();
    store().waitIdle();
    EXPECT_EQ(idsInFile(), (std::vector<long> { 1, 2 }));
}

// The launch has a file read on the records' queue, and the disk is slow to give it. The file is
// parsed once: the main thread, asking meanwhile, neither waits for the read nor reads the file
// itself (it sees no records yet, and its change is applied when the read lands, then told); another
// thread that asks waits for the read instead of reading the file again.
TEST_F(RecordStoreTests, AFileIsParsedOnceWhileTheMainThreadNeverWaitsForIt)
{
    namespace DiskFaults = kit::testing::DiskFaults;
    const auto unread = cachesFile("unread.plist");
    ASSERT_TRUE(kit::FileStore::writeAtomically(unread,
        kit::PropertyList::writeXml(kit::Value(kit::Array { record(1, "A") }))));
    RecordStore& launched = RecordStore::at(unread);
    int told = 0;
    auto observation = kit::NotificationCenter::defaultCenter().addObserver(RecordStore::kReadNotification, &launched,
        [&](const kit::Notification&) { ++told; });
    DiskFaults::HeldReads held(unread);
    launched.readInBackground();
    ASSERT_TRUE(DiskFaults::waitForHeld(DiskFaults::FileStep::Read));

    bool changed = false;
    std::vector<long> seen { -1 };
    EXPECT_TRUE(kit::testing::endsWhileHeld(
        [&] {
            changed = launched.change(append(2));
            seen = ids(launched.records()->toArray());
        },
        [] { DiskFaults::openGate(DiskFaults::FileStep::Read); }))
        << "the main thread waited for the read on the records' queue";
    EXPECT_TRUE(changed);
    EXPECT_EQ(seen, std::vector<long> {});

    std::atomic<pid_t> asker { 0 };
    std::vector<long> askerSaw;
    std::thread other([&] {
        asker = ::gettid();
        askerSaw = ids(launched.records()->toArray());
    });
    // Asleep in the store, or held at the file's gate as a second reader of it.
    EXPECT_TRUE(awaiting::pollUntil(
        [&] { return DiskFaults::held(DiskFaults::FileStep::Read) > 1 || awaiting::isAsleep(asker); }));
    EXPECT_EQ(DiskFaults::held(DiskFaults::FileStep::Read), 1) << "another thread read the file again";
    DiskFaults::openGate(DiskFaults::FileStep::Read);
    other.join();
    EXPECT_EQ(askerSaw, (std::vector<long> { 1, 2 }));

    ASSERT_TRUE(kit::RunLoop::main().runUntil([&] { return told > 0; }, settlingLimit));
    launched.waitIdle();
    EXPECT_EQ(ids(launched.records()->toArray()), (std::vector<long> { 1, 2 }));
    EXPECT_EQ(ids(RecordFile::read(unread).records), (std::vector<long> { 1, 2 }));
    kit::NotificationCenter::defaultCenter().removeObserver(observation);
}

// A change the main thread makes during the first read that the records read already hold (the
// launch's marking of records marked before) writes nothing, and the end of the run has nothing to
// wait for.
TEST_F(RecordStoreTests, AChangeTakenDuringTheFirstReadThatChangesNothingWritesNothing)
{
    namespace DiskFaults = kit::testing::DiskFaults;
    ASSERT_TRUE(kit::FileStore::writeAtomically(path(),
        kit::PropertyList::writeXml(kit::Value(kit::Array { record(1, "A", { { "Name", "kept" } }) }))));
    const auto before = kit::FileStore::stampOf(path());
    {
        DiskFaults::HeldReads held(path());
        store().readInBackground();
        ASSERT_TRUE(DiskFaults::waitForHeld(DiskFaults::FileStep::Read));
        EXPECT_TRUE(store().change(rename(0, "kept")));
    }
    ASSERT_TRUE(kit::RunLoop::main().runUntil([&] { return store().isRead(); }, settlingLimit));
    store().stop();
    store().start();
    EXPECT_EQ(store().writeCount(), 0u);
    EXPECT_EQ(kit::FileStore::stampOf(path()), before);
    EXPECT_EQ((*store().records().begin())["Name"], kit::Value("kept"));
}

// The end of the run waits for no first read, however long the disk takes to give it: stop() returns
// while the read is held, and a thread that waits for the records goes on without them. The read is
// abandoned: once it lands nothing of it is kept or written (the main thread's change made during
// it, work waiting for the records), a read queued behind it never begins, and the next run reads
// the file as it was.
TEST_F(RecordStoreTests, TheEndOfTheRunAbandonsAFirstReadAndWaitsForNoneOfIt)
{
    namespace DiskFaults = kit::testing::DiskFaults;
    writeUnread(path(), { record(1, "A") });
    const auto before = kit::FileStore::stampOf(path());
    RecordStore& behind = RecordStore::at(cachesFile("behind.plist"));
    writeUnread(behind.path(), { record(7, "B") });
    std::atomic<bool> worked { false };
    {
        DiskFaults::HeldReads held(path());
        store().readInBackground();
        behind.readInBackground();
        store().whenRead([&] { worked = true; });
        ASSERT_TRUE(DiskFaults::waitForHeld(DiskFaults::FileStep::Read));
        ASSERT_TRUE(store().change(append(2)));

        std::atomic<pid_t> asker { 0 };
        std::vector<long> askerSaw { -1 };
        std::thread other([&] {
            asker = ::gettid();
            askerSaw = ids(store().records()->toArray());
        });
        ASSERT_TRUE(awaiting::pollUntil([&] { return awaiting::isAsleep(asker); }));
        EXPECT_TRUE(kit::testing::endsWhileHeld(
            [&] {
                store().stop();
                behind.stop();
                other.join();
            },
            [] { DiskFaults::openGate(DiskFaults::FileStep::Read); }))
            << "the end of the run waited for the read";
        EXPECT_EQ(askerSaw, std::vector<long> {});
    }
    store().waitIdle();
    kit::DispatchQueue::global().waitIdle();
    EXPECT_FALSE(worked);
    EXPECT_FALSE(store().isRead());
    EXPECT_FALSE(behind.isRead()) << "a read queued behind the held one began after the end";
    EXPECT_EQ(store().writeCount(), 0u);
    EXPECT_EQ(kit::FileStore::stampOf(path()), before);

    store().start();
    behind.start();
    EXPECT_EQ(idsInMemory(), (std::vector<long> { 1 }));
}

// The first read of one file holds up no write of another: writes never queue behind a read (the
// download list's, seconds long at launch, and the history's write at a quit).
TEST_F(RecordStoreTests, AWriteNeverWaitsBehindTheFirstReadOfAnotherFile)
{
    namespace DiskFaults = kit::testing::DiskFaults;
    RecordStore& slow = RecordStore::at(cachesFile("slow.plist"));
    writeUnread(slow.path(), { record(1, "A") });
    DiskFaults::HeldReads held(slow.path());
    slow.readInBackground();
    ASSERT_TRUE(DiskFaults::waitForHeld(DiskFaults::FileStep::Read));

    bool written = false;
    EXPECT_TRUE(kit::testing::endsWhileHeld(
        [&] { nv::testing::offTheMainThread([&] { written = store().changeAndWait(append(2)); }); },
        [] { DiskFaults::openGate(DiskFaults::FileStep::Read); }))
        << "the write waited for another file's read";
    EXPECT_TRUE(written);
    EXPECT_EQ(idsInFile(), (std::vector<long> { 2 }));
}

TEST_F(RecordStoreTests, ABurstOfChangesIsWrittenInAFewWrites)
{
    writeRecords(path(), {});
    const auto writesBefore = store().writeCount();
    {
        // The first change's write waits behind the gate; the others join the next one.
        nv::testing::FileLockGate gate(path());
        for (long id = 0; id < 100; ++id)
            ASSERT_TRUE(store().change(append(id)));
        kit::RunLoop::main().runPending();
    }
    store().waitIdle();
    EXPECT_LE(store().writeCount() - writesBefore, 2u);
    std::vector<long> expected;
    for (long id = 0; id < 100; ++id)
        expected.push_back(id);
    EXPECT_EQ(idsInFile(), expected);
}

// Another process appends between our read and our write: our write takes its records in, and our
// change goes on top of them; the records in memory become the file's.
TEST_F(RecordStoreTests, AChangeAnotherProcessMadeSinceTheReadIsKept)
{
    writeRecords(path(), { record(1, "A") });
    ASSERT_EQ(idsInMemory(), (std::vector<long> { 1 }));
    store().hold();
    ASSERT_TRUE(store().change(append(2)));

    Helper other({ "append", path().string(), "100", "3" });
    EXPECT_EQ(other.wait(), 0);
    ASSERT_EQ(idsInFile(), (std::vector<long> { 1, 100, 101, 102 }));

    store().release();
    store().waitIdle();
    EXPECT_EQ(idsInFile(), (std::vector<long> { 1, 100, 101, 102, 2 }));
    EXPECT_EQ(idsInMemory(), idsInFile());
}

// A process killed while it changes and writes: the file is always one of its writes, whole, so it
// holds the first records in order and loses at most those not written yet.
TEST_F(RecordStoreTests, AKilledWriterLeavesAWholeFileWithAPrefixOfItsChanges)
{
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        std::filesystem::remove(path());
        Helper writer({ "append", path().string(), "0", "100000" });
        // Killed somewhere among its writes, after a few have landed.
        while (writer.nextId() >= 0
            && RecordFile::read(path()).records.size() < 20u * static_cast<unsigned>(round + 1)) { }
        writer.kill();

        RecordFile::Contents contents = RecordFile::read(path());
        ASSERT_EQ(contents.status, RecordFile::Status::Ok);
        const std::vector<long> found = ids(contents.records);
        ASSERT_FALSE(found.empty());
        for (std::size_t index = 0; index < found.size(); ++index)
            ASSERT_EQ(found[index], static_cast<long>(index));
    }
}

TEST_F(RecordStoreTests, ADamagedFileIsReadAsNoRecordsAndOnlyAFreshStartReplacesIt)
{
    writeBytes(path(), "not a property list");
    EXPECT_EQ(store().status(), RecordFile::Status::Damaged);
    EXPECT_TRUE(store().records()->empty());
    EXPECT_FALSE(store().change(append(1)));
    store().waitIdle();
    EXPECT_EQ(kit::FileStore::read(path()).bytes, "not a property list");

    RecordStore::Change fresh = append(2);
    fresh.whenDamaged = RecordFile::WhenDamaged::MoveAsideAndStart;
    ASSERT_TRUE(store().change(fresh));
    store().waitIdle();
    EXPECT_EQ(idsInFile(), (std::vector<long> { 2 }));
}

// Forgotten records (the caches folder being cleared) are neither read nor written again; a change
// made meanwhile is written once the store is released.
TEST_F(RecordStoreTests, ForgottenRecordsStayGoneAndALaterChangeWaitsForTheRelease)
{
    writeRecords(path(), { record(1, "A") });
    ASSERT_TRUE(store().change(append(2)));
    store().forgetAndHold();
    EXPECT_TRUE(store().records()->empty());
    std::filesystem::remove(path());
    ASSERT_TRUE(store().change(append(3)));
    store().waitIdle();
    EXPECT_FALSE(std::filesystem::exists(path()));

    store().release();
    store().waitIdle();
    EXPECT_EQ(idsInFile(), (std::vector<long> { 3 }));
}

// Work waiting for the records runs however they come: read, or forgotten with their file (the
// caches cleared before the launch's read got to them).
TEST_F(RecordStoreTests, WorkWaitingForTheRecordsRunsWhenTheyAreForgottenInsteadOfRead)
{
    writeUnread(path(), { record(1, "A") });
    std::atomic<bool> worked { false };
    store().whenRead([&] { worked = true; });
    store().forgetAndHold();
    kit::DispatchQueue::global().waitIdle();
    EXPECT_TRUE(worked);
    store().release();
}

// Changes that keep coming (a storm of failing transfers) cost a write per interval, not one per
// change, and none waits longer than the interval: a change every 0.1 s for 20 s, on the manual clock.
TEST_F(RecordStoreTests, ChangesThatKeepComingAreWrittenOncePerIntervalAndEachWithinIt)
{
    kit::RunLoop& loop = kit::RunLoop::main();
    loop.useManualClock(true);
    writeRecords(path(), {});
    const auto writesBefore = store().writeCount();
    constexpr long kChanges = 200;
    constexpr double kStep = 0.1;
    std::vector<double> madeAt;
    for (long id = 0; id < kChanges; ++id) {
        ASSERT_TRUE(store().change(append(id)));
        madeAt.push_back(loop.now());
        loop.advance(kStep);
        ASSERT_TRUE(loop.settle(settlingLimit)); // the writes the clock set going have landed
        const std::size_t onDisk = RecordFile::read(path()).records.size();
        for (long older = 0; older <= id; ++older) {
            if (loop.now() - madeAt[static_cast<std::size_t>(older)] > RecordStore::kWriteInterval) {
                ASSERT_GT(onDisk, static_cast<std::size_t>(older))
                    << "change " << older << " still unwritten at " << loop.now();
            }
        }
    }
    const double span = kChanges * kStep;
    EXPECT_LE(store().writeCount() - writesBefore, static_cast<std::uint64_t>(span / RecordStore::kWriteInterval) + 2);
    store().waitIdle();
    EXPECT_EQ(idsInFile().size(), static_cast<std::size_t>(kChanges));
}

// A change held back by the interval goes to the file at once when the app may not come back: on
// flush() (going to the background) and on stop() (its end), neither waiting for the clock.
TEST_F(RecordStoreTests, AHeldBackChangeIsWrittenAtOnceOnFlushAndOnStop)
{
    kit::RunLoop& loop = kit::RunLoop::main();
    loop.useManualClock(true);
    writeRecords(path(), {});
    ASSERT_TRUE(store().change(append(1)));
    loop.runPending();
    ASSERT_TRUE(loop.settle(settlingLimit));
    ASSERT_EQ(idsInFile(), (std::vector<long> { 1 }));

    ASSERT_TRUE(store().change(append(2)));
    loop.runPending();
    ASSERT_TRUE(loop.settle(settlingLimit));
    EXPECT_EQ(idsInFile(), (std::vector<long> { 1 })); // within the interval: held back
    store().flush();
    ASSERT_TRUE(loop.settle(settlingLimit));
    EXPECT_EQ(idsInFile(), (std::vector<long> { 1, 2 }));

    ASSERT_TRUE(store().change(append(3)));
    store().stop();
    EXPECT_EQ(idsInFile(), (std::vector<long> { 1, 2, 3 }));
    store().start();
}

// A write the disk refuses (full) leaves the file as it was and keeps the changes: in memory, not
// taken for written by writeAndWait, tried again on the interval's timer without asking the disk
// sooner, and written once the disk takes them. The main thread hears of it once per run of failures.
TEST_F(RecordStoreTests, AWriteTheDiskRefusesIsKeptToldOnceAndWrittenOnceThereIsRoom)
{
    namespace DiskFaults = kit::testing::DiskFaults;
    kit::RunLoop& loop = kit::RunLoop::main();
    loop.useManualClock(true);
    writeRecords(path(), { record(1, "A") });
    std::vector<kit::Value> failures;
    int writtenAgain = 0;
    auto& center = kit::NotificationCenter::defaultCenter();
    auto failed = center.addObserver(RecordStore::kWriteFailedNotification, &store(),
        [&](const kit::Notification& notification) { failures.push_back(notification.userInfo["error"]); });
    auto landed = center.addObserver(RecordStore::kWrittenAgainNotification, &store(),
        [&](const kit::Notification&) { ++writtenAgain; });
    auto writeAndWait = [this] {
        bool written = false;
        nv::testing::offTheMainThread([&] { written = store().writeAndWait(); });
        return written;
    };

    DiskFaults::limitSpace(path().parent_path(), 0);
    ASSERT_TRUE(store().change(append(2)));
    loop.runPending();
    ASSERT_TRUE(loop.settle(settlingLimit));
    EXPECT_EQ(idsInFile(), (std::vector<long> { 1 }));
    EXPECT_EQ(idsInMemory(), (std::vector<long> { 1, 2 }));
    EXPECT_EQ(failures, (std::vector<kit::Value> { kit::Value(ENOSPC) }));
    EXPECT_FALSE(writeAndWait()) << "a change whose write failed is not in the file";

    bool waited = true;
    nv::testing::offTheMainThread([&] { waited = store().changeAndWait(append(3)); });
    EXPECT_FALSE(waited);
    for (int retry = 0; retry < 3; ++retry) {
        loop.advance(RecordStore::kWriteInterval);
        ASSERT_TRUE(loop.settle(settlingLimit));
    }
    EXPECT_EQ(idsInFile(), (std::vector<long> { 1 }));
    EXPECT_EQ(failures.size(), 1u) << "one report for a run of failures";
    EXPECT_EQ(writtenAgain, 0);

    DiskFaults::unlimitSpace();
    loop.advance(RecordStore::kWriteInterval); // the retry, with no change to carry it
    ASSERT_TRUE(loop.settle(settlingLimit));
    EXPECT_EQ(idsInFile(), (std::vector<long> { 1, 2, 3 }));
    EXPECT_EQ(writtenAgain, 1);
    EXPECT_TRUE(writeAndWait());
    EXPECT_EQ(failures.size(), 1u);
}

TEST_F(RecordStoreTests, ASharedRecordIsCopiedBeforeItChangesSoASnapshotNeverChanges)
{
    writeRecords(path(), { record(1, "A", { { "Name", "old" } }) });
    const RecordStore::Snapshot before = store().records();
    ASSERT_TRUE(store().change(rename(0, "new")));
    EXPECT_EQ((*before)[0]["Name"], kit::Value("old"));
    EXPECT_EQ((*store().records().begin())["Name"], kit::Value("new"));
}

// A snapshot taken between changes never changes, and a change that changes nothing leaves the
// records as they are.
TEST_F(RecordStoreTests, ASnapshotTakenBetweenChangesNeverChanges)
{
    writeRecords(path(), { record(1, "A", { { "Name", "a" } }), record(2, "A", { { "Name", "b" } }) });
    ASSERT_TRUE(store().change(rename(0, "a1")));
    ASSERT_TRUE(store().change(rename(0, "a2")));
    const RecordStore::Snapshot between = store().records();
    ASSERT_TRUE(store().change(rename(0, "a3")));
    ASSERT_TRUE(store().change(rename(1, "b1")));
    EXPECT_FALSE(store().change({ .edit = [](RecordList&) { return false; } }));
    EXPECT_EQ((*between)[0]["Name"], kit::Value("a2"));
    EXPECT_EQ((*between)[1]["Name"], kit::Value("b"));
    const RecordStore::Snapshot after = store().records();
    EXPECT_EQ((*after)[0]["Name"], kit::Value("a3"));
    EXPECT_EQ((*after)[1]["Name"], kit::Value("b1"));
    const kit::Array written = nv::testing::readRecordFile(path()).records;
    ASSERT_EQ(written.size(), 2u);
    EXPECT_EQ(written[0]["Name"], kit::Value("a3"));
    EXPECT_EQ(written[1]["Name"], kit::Value("b1"));
}

// Readers on other threads take snapshots and let them go while another thread changes the records
// (the message intake and the history writer beside the pages): no list or record a reader may still
// hold is written into (the thread sanitizer reports one that is), and a snapshot reads the same for
// as long as it is held.
TEST_F(RecordStoreTests, ReadersLettingGoOfSnapshotsNeverMeetAChangeOfTheirRecords)
{
    writeRecords(path(), { record(1, "A", { { "Name", "0" } }) });
    constexpr int kChanges = 300;
    std::atomic<bool> changing { true };
    std::atomic<int> changedUnderReader { 0 };
    std::vector<std::thread> readers;
    for (int reader = 0; reader < 3; ++reader) {
        readers.emplace_back([&] {
            while (changing) {
                const RecordStore::Snapshot snapshot = store().records();
                const kit::Array first = snapshot->toArray();
                if (snapshot->toArray() != first)
                    ++changedUnderReader;
            }
        });
    }
    std::thread writer([&] {
        for (int round = 1; round <= kChanges; ++round) {
            store().change({ .edit = [round](RecordList& records) {
                records.edit(0).set("Name", std::to_string(round));
                if (round % 2 == 0)
                    records.push_back(record(round, "A"));
                else if (records.size() > 1)
                    records.erase(1);
                return true;
            } });
        }
        changing = false;
    });
    writer.join();
    for (std::thread& reader : readers)
        reader.join();
    EXPECT_EQ(changedUnderReader, 0);
    EXPECT_EQ(idsInMemory(), (std::vector<long> { 1, kChanges }));
    const kit::Array written = nv::testing::readRecordFile(path()).records;
    ASSERT_EQ(written.size(), 2u);
    EXPECT_EQ(written[0]["Name"], kit::Value(std::to_string(kChanges)));
}

// The rule the race above cannot show: a reader's own reference counting may order its last read
// before a writer's look at the count, so an edit made in place once the reader let go draws no
// report. Here no write holds the list (writes held) and the reader has let go: the store is then
// the list's only holder, and a change still makes a new list, with a new record, never handing
// back the very list or record a reader had.
TEST_F(RecordStoreTests, AChangeAfterTheReadersLetGoMakesANewListAndRecord)
{
    writeRecords(path(), { record(1, "A", { { "Name", "0" } }), record(2, "A") });
    store().hold();
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        const RecordList* list = nullptr;
        const kit::Value* changed = nullptr;
        const kit::Value* untouched = nullptr;
        {
            const RecordStore::Snapshot read = store().records();
            list = &*read;
            changed = &(*read)[0];
            untouched = &(*read)[1];
        }
        ASSERT_TRUE(store().change(rename(0, std::to_string(round))));
        const RecordStore::Snapshot after = store().records();
        EXPECT_NE(&*after, list) << "the list a reader had was changed in place";
        EXPECT_NE(&(*after)[0], changed) << "the record a reader had was changed in place";
        EXPECT_EQ(&(*after)[1], untouched) << "a record the change left alone is shared, not copied";
        EXPECT_EQ((*after)[0]["Name"], kit::Value(std::to_string(round)));
    }
    store().release();
    store().waitIdle();
    EXPECT_EQ(nv::testing::readRecordFile(path()).records[0]["Name"], kit::Value("2"));
}

} // namespace

#ifndef NDEBUG
// The main thread never waits for the disk: a debug build stops the store's waiting calls there.
TEST_F(RecordStoreTests, CallsThatWaitForTheFileStopTheDebugBuildOnTheMainThread)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(store().reread(), "RecordStore::reread.* was called on the main thread");
    EXPECT_DEATH(store().changeAndWait(append(1)), "RecordStore::changeAndWait.* was called on the main thread");
}
#endif
