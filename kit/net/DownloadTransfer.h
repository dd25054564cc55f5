#pragma once

#include "kit/base/Value.h"

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <string>

namespace kit {

// One queued file transfer of a FileDownloader, with its own figures. The figures change on the
// main thread, as the downloader's callbacks report them.
class DownloadTransfer {
public:
    enum class State { Waiting, Running, Finished, Failed, Cancelled };

    DownloadTransfer(std::uint64_t id, std::string url, std::filesystem::path destination,
        std::filesystem::path partialPath, Value info);

    std::uint64_t id() const { return m_id; }
    const std::string& url() const { return m_url; }
    const std::filesystem::path& destination() const { return m_destination; }
    const std::filesystem::path& partialPath() const { return m_partialPath; }
    // What the caller attached when queueing, e.g. {"bookID": key}.
    const Value& info() const { return m_info; }
    State state() const { return m_state; }

    // Bytes of the file so far: those on disk when the response came plus those received since.
    std::int64_t receivedBytes() const { return m_receivedBytes; }
    // The whole file's size as the response tells it; -1 while unknown. A transfer whose response
    // told none counts the bytes it actually received once it has finished.
    std::int64_t totalBytes() const { return m_totalBytes; }
    // Of the final response: the bytes already on disk it goes on from (0 when it starts afresh).
    std::int64_t resumedBytes() const { return m_resumedBytes; }

private:
    friend class FileDownloader;

    const std::uint64_t m_id;
    const std::string m_url;
    const std::filesystem::path m_destination;
    const std::filesystem::path m_partialPath;
    const Value m_info;
    std::atomic<State> m_state { State::Waiting };
    // Main thread.
    bool m_silenced { false };
    std::int64_t m_receivedBytes { 0 };
    std::int64_t m_totalBytes { -1 };
    std::int64_t m_resumedBytes { 0 };
};

} // namespace kit
