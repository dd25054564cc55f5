#pragma once

#include "tests/support/Awaiting.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <thread>

// Faults of the disk for the test program that links DiskFaults.cpp: it defines its own fsync,
// fdatasync, open, read, write and rename, which stand in for the C library's in everything linked into the program
// (the kit and app libraries are static), and pass through to them unless a test sets a fault.
namespace kit::testing::DiskFaults {

// While closed, every fsync and fdatasync waits at the gate until it opens: a disk that takes as
// long as the test wants to sync.
void closeSyncGate();
void openSyncGate();
// Syncs waiting at the gate now.
int syncsHeld();
// Waits (up to `seconds` of real time: a watchdog) until a sync waits at the gate.
bool waitForHeldSync(double seconds = awaiting::kWatchdog);

// Syncs made on this thread from now on (the main thread, which must never make one) are counted,
// and pass a closed gate at once, so a case tells them without waiting for ever.
void watchThread(std::thread::id thread);
int syncsOnWatchedThread();

// While set (not 0), every fsync and fdatasync fails with this error, after doing its work.
void failSyncs(int error);

// The steps of a file that a gate can hold.
enum class FileStep {
    Open,   // every opening of the file, waiting as long as the test wants to find or make it
    Read,   // every read of the file except the watched thread's (watchThread), which reads at once
    Write,  // every write to the file; writes to other files go on
    Rename, // every rename onto the path
};

// While closed on `path`, every `step` of that file waits at the gate until it opens: a disk that
// takes as long as the test wants.
void closeGate(FileStep step, const std::filesystem::path& path);
void openGate(FileStep step);
int held(FileStep step);
// Waits (up to `seconds` of real time: a watchdog) until a `step` waits at the gate.
bool waitForHeld(FileStep step, double seconds = awaiting::kWatchdog);

// Writes to regular files under `folder` may put `bytes` more on disk; past that they fail with
// ENOSPC (a write that would cross the limit writes up to it). Nothing set: no limit.
void limitSpace(const std::filesystem::path& folder, std::int64_t bytes);
void unlimitSpace();

// Writes to the file at `path` from now on are counted, with the largest a write asked to put on disk
// (writes to other files are not); an empty path stops the count.
struct WriteTally {
    int writes { 0 };
    std::size_t largest { 0 };
};
void tallyWrites(const std::filesystem::path& path);
WriteTally writesTallied();

// While it lives, the reads of `path` are held at the gate on every thread but the one that made it
// (the main thread of a case, watched).
struct HeldReads {
    explicit HeldReads(const std::filesystem::path& path)
    {
        watchThread(std::this_thread::get_id());
        closeGate(FileStep::Read, path);
    }
    ~HeldReads()
    {
        openGate(FileStep::Read);
        watchThread({});
    }
    HeldReads(const HeldReads&) = delete;
    HeldReads& operator=(const HeldReads&) = delete;
};

} // namespace kit::testing::DiskFaults
