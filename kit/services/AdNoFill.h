#pragma once

namespace kit {

// Why every ad request ends empty on this system: there is no ad source to ask. Banners and
// interstitials hand it to their delegates with the "received no ad" report.
inline constexpr const char* kAdNoFillReason = "no fill: no ad source on this system";

} // namespace kit
