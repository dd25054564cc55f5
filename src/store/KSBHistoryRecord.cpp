#include "src/store/KSBHistoryRecord.h"

#include <algorithm>

namespace {

// Milliseconds: longer than any video, and exact enough as a float.
constexpr double longestPosition = 1e12;

} // namespace

std::int64_t KSBHistoryRecord::episodeNumber(const kit::Value& whichNum)
{
    const std::int64_t number = whichNum.integerValue();
    return number >= 1 ? std::min(number, episodeLimit) : 1;
}

std::int64_t KSBHistoryRecord::resumePosition(const kit::Value& currentTime)
{
    const double position = currentTime.doubleValue();
    if (!(position > 0) || position > longestPosition)
        return 0;
    return static_cast<std::int64_t>(static_cast<float>(position));
}
