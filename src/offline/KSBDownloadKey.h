#pragma once

#include "kit/base/Value.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

// Names one queued transfer: [group index, index in the group, episode id text], the group being the
// record's video in the grouped record list (FileManage::readLoadPlistFile). Computed once when the
// transfer is queued; it travels with the transfer under "bookID" and comes first in every report.
using KSBDownloadKey = kit::Array;

namespace DownloadKey {

inline constexpr const char* kInfoKey = "bookID";

inline std::size_t groupIndex(const KSBDownloadKey& key)
{
    return key.size() > 0 ? static_cast<std::size_t>(std::max<std::int64_t>(0, key[0].integerValue())) : 0;
}
inline std::size_t recordIndex(const KSBDownloadKey& key)
{
    return key.size() > 1 ? static_cast<std::size_t>(std::max<std::int64_t>(0, key[1].integerValue())) : 0;
}
inline std::string idText(const KSBDownloadKey& key)
{
    return key.size() > 2 ? key[2].decimalText() : std::string();
}

} // namespace DownloadKey
