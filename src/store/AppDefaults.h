#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The keys the app keeps in the standard user defaults. Every value is a text; a value of another
// kind counts as absent.
namespace DefaultsKey {
// Written by the home page from each registration reply (a key missing from the reply is removed).
inline constexpr std::string_view uid = "uid";
inline constexpr std::string_view ShareUrl = "ShareUrl";           // absent: the built-in share link
inline constexpr std::string_view ShareContent = "ShareContent";   // stored, read by nothing
inline constexpr std::string_view CommentUrl = "CommentUrl";       // absent: the rating prompts are skipped
inline constexpr std::string_view NoticeContent = "NoticeContent"; // absent: the alert shows no message
inline constexpr std::string_view TuiGuang = "TuiGuang";           // stored, read by nothing
inline constexpr std::string_view IOSDownLoad = "IOSDownLoad";     // the download and live switch
// Kept by the app itself.
inline constexpr std::string_view isDisclaimer = "isDisclaimer";
inline constexpr std::string_view isEvaluation = "isEvaluation";
inline constexpr std::string_view isWiFi = "isWiFi";
inline constexpr std::string_view NewsPage = "NewsPage";
inline constexpr std::string_view NewsPageCountedThrough = "NewsPageCountedThrough";
} // namespace DefaultsKey

// The keys whose absence means something, each read by one rule so that every page reads it alike.
// The other keys are plain texts, empty when absent: UserDefaults::standard().stringValue(key).
class AppDefaults {
public:
    AppDefaults() = delete;

    // "IOSDownLoad": downloads and the live tab are on when a text other than "0" is stored.
    static bool isDownloadEnabled();

    // "NewsPage": the unread-message count in decimal; absent or not a number counts as 0.
    static std::int64_t newsPage();
    static void setNewsPage(std::int64_t count);
    // Stores the count plus `by` and answers the count before (the badge shows only when it was 0 or
    // more). With `countedThrough` (the last spool message counted), that is stored in the same write.
    static std::int64_t raiseNewsPage(std::int64_t by = 1, std::optional<std::int64_t> countedThrough = std::nullopt);
    // "NewsPageCountedThrough": the sequence number of the last message from the push spool that
    // "NewsPage" counts (KSBMessageRecord::spoolSequence); 0 when absent, odd or below 0.
    static std::int64_t newsPageCountedThrough();

    // "isEvaluation": "1" once the user went to rate the app, else "0"; the first reader stores "0".
    static std::string isEvaluation();
    static void setIsEvaluation(bool evaluated);

    // "isWiFi": downloads only on Wi-Fi when "1"; the first reader stores "1". Any other text is false.
    static bool isWiFi();
    static void setIsWiFi(bool onlyOnWiFi);

    // "isDisclaimer": "1" once the disclaimer was accepted, else "0"; the first reader (the home
    // page's disclaimer step) stores "0".
    static std::string isDisclaimer();
    static void setIsDisclaimer(bool accepted);
};
