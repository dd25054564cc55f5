/*
 * Builds a transfer from its fixed request parts; its state, byte counts and silencing start at
 * their declared defaults.
 */
#include "kit/net/DownloadTransfer.h"

namespace kit {

DownloadTransfer::DownloadTransfer(std::uint64_t id, std::string url, std::filesystem::path destination,
    std::filesystem::path partialPath, Value info)
    : m_id(id)
    , m_url(std::move(url))
    , m_destination(std::move(destination))
    , m_partialPath(std::move(partialPath))
    , m_info(std::move(info))
{
}

} // namespace kit
