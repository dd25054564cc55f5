#pragma once

#include <initializer_list>
#include <map>
#include <string>
#include <string_view>
#include <utility>

// The signed parameter dictionary of every API operation, one class-level builder per operation.
// Every dictionary carries "Method", "Platform", "Version", "Package", "Uid" (or, for the start-up
// registration, "Device"), "System" and "Sign"; the operation's own keys come on top. Arguments go
// in unchanged: an empty text is sent as an empty value, never as a missing key (the user id before
// the first registration reply is the empty text).
class KSBNetdata {
public:
    using Parameters = std::map<std::string, std::string, std::less<>>;

    static Parameters userWithDevice(std::string_view device, std::string_view system);
    static Parameters suggestSearchWithUid(std::string_view uid, std::string_view key, std::string_view system,
        std::string_view page);
    static Parameters serachWithUid(std::string_view uid, std::string_view key, std::string_view type,
        std::string_view videoType, std::string_view system, std::string_view page);
    static Parameters HotSerachWithUid(std::string_view uid, std::string_view system);
    static Parameters CollectedVideoWithUid(std::string_view uid, std::string_view system, std::string_view page);
    // `videoId` and `thirdType` may each hold several values joined by "," in the same order.
    static Parameters getScoreCollectWithUid(std::string_view uid, std::string_view videoId, std::string_view thirdType,
        std::string_view type, std::string_view system);
    static Parameters SpreadWithUid(std::string_view uid, std::string_view system);
    static Parameters HomeAdWithUid(std::string_view uid, std::string_view system);
    static Parameters HomeTypeWithUid(std::string_view uid, std::string_view system);
    static Parameters MoreVideoWithUid(std::string_view uid, std::string_view type, std::string_view system,
        std::string_view page);
    static Parameters VoideoDetailWithUid(std::string_view uid, std::string_view id, std::string_view thirdType,
        std::string_view system);
    static Parameters getIsCollectedWithUid(std::string_view uid, std::string_view id, std::string_view thirdType,
        std::string_view system);
    static Parameters FirstChildType(std::string_view uid, std::string_view parentId, std::string_view system);
    static Parameters VideoList(std::string_view uid, std::string_view page, std::string_view videoType,
        std::string_view order, std::string_view yearId, std::string_view system);
    static Parameters ClassWithUid(std::string_view uid, std::string_view system);
    static Parameters NoticeWithUid(std::string_view uid, std::string_view system);
    static Parameters ThirdVideoRequestWithUid(std::string_view uid, std::string_view id, std::string_view url,
        std::string_view step, std::string_view data, std::string_view system);
    static Parameters parseVideoUrlWithUid(std::string_view uid, std::string_view id, std::string_view url,
        std::string_view system, std::string_view data);
    static Parameters IntersectionWithUid(std::string_view uid, std::string_view id, std::string_view system);
    static Parameters YearListWithUid(std::string_view uid, std::string_view system);
    static Parameters TVLiveWithUid(std::string_view uid, std::string_view system);
    static Parameters TVLiveListWithUid(std::string_view uid, std::string_view id, std::string_view system);
    static Parameters TVLivePlayWithUid(std::string_view uid, std::string_view id, std::string_view system);

private:
    using OwnKeys = std::initializer_list<std::pair<std::string_view, std::string_view>>;

    // The common keys under "Uid" and the operation's own keys.
    static Parameters signedForUser(std::string_view method, std::string_view uid, std::string_view system,
        OwnKeys ownKeys = {});
    // The common keys with the user key named by the caller ("Uid", or "Device" for the registration).
    static Parameters signedParameters(std::string_view method, std::string_view userKey, std::string_view user,
        std::string_view system, OwnKeys ownKeys);
};
