#pragma once

#include <cstddef>

// The most entries the app takes from a list in a server reply, for the lists its pages show whole
// (a view per entry) or keep whole in a cache file read at every launch. The rest of a longer list
// is left out where the reply is read, once, so neither the pages nor the files grow with what the
// server sends. Each limit is far above what a real catalogue sends (a handful of banners, a dozen
// home sections of a few tiles, ten hot terms, a few dozen years or categories).
namespace ListLimits {

// The home banner: a new ad every 5 seconds, so 100 take more than 8 minutes to go round.
inline constexpr std::size_t kHomeAds = 100;
// Home sections ("HomeType.plist"), each a row of tiles on the home page.
inline constexpr std::size_t kHomeSections = 200;
// The tiles of one home section: 10 lines of three; its more list pages through the rest.
inline constexpr std::size_t kSectionTiles = 30;
// Hot search terms ("HOTSEARCH.plist"), all shown on the search page: 50 rows of two.
inline constexpr std::size_t kHotTerms = 100;
// A category grid's filter rows (years, child categories), one button each.
inline constexpr std::size_t kFilterEntries = 200;
// The category tab's and the live tab's categories ("channelFile.plist", "Livefile.plist").
inline constexpr std::size_t kCategories = 200;

} // namespace ListLimits
