#pragma once

#include "kit/base/Value.h"

#include <optional>

// The poster bytes a history or download record carries, fetched from the address a video record
// names: a full address, or a path on the web server. Only http and https, within a time-out and
// a size cap. Blocks its caller, so it runs on a background queue, never on the main thread.
namespace PosterFetch {

inline constexpr double kTimeout = 15;
inline constexpr std::size_t kMaximumSize = 4 * 1024 * 1024;

// The picture's bytes; nothing when the value names no address or nothing arrives.
std::optional<kit::Data> fetch(const kit::Value& picture);

} // namespace PosterFetch
