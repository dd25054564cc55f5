/*
 * Each public builder names a Method and the operation's own keys and passes them to
 * signedForUser, which files the user id under "Uid". userWithDevice alone calls signedParameters
 * directly, so its device is filed under "Device". signedParameters lays down the fixed keys,
 * overlays the operation's own keys, and computes Sign last from the MD5 of Method, user value and
 * system joined. The result is a sorted std::map that KSBNetInterface copies into form fields.
 */
#include "src/api/KSBNetdata.h"

#include "src/api/KSBConstants.h"
#include "src/api/NSStringKSB.h"

KSBNetdata::Parameters KSBNetdata::userWithDevice(std::string_view device, std::string_view system)
{
    // There are no own keys here. The device string is both the "Device" value and the middle part
    // of the Sign input.
    return signedParameters("getUid", "Device", device, system, {});
}

KSBNetdata::Parameters KSBNetdata::suggestSearchWithUid(std::string_view uid, std::string_view key,
    std::string_view system, std::string_view page)
{
    return signedForUser("suggestSearch", uid, system, { { "Key", key }, { "Page", page } });
}

KSBNetdata::Parameters KSBNetdata::serachWithUid(std::string_view uid, std::string_view key, std::string_view type,
    std::string_view videoType, std::string_view system, std::string_view page)
{
    return signedForUser("search", uid, system,
        { { "Key", key }, { "Type", type }, { "VideoType", videoType }, { "Page", page } });
}

KSBNetdata::Parameters KSBNetdata::HotSerachWithUid(std::string_view uid, std::string_view system)
{
    return signedForUser("getHotSearch", uid, system);
}

KSBNetdata::Parameters KSBNetdata::CollectedVideoWithUid(std::string_view uid, std::string_view system,
    std::string_view page)
{
    return signedForUser("getCollectedVideo", uid, system, { { "Page", page } });
}

KSBNetdata::Parameters KSBNetdata::getScoreCollectWithUid(std::string_view uid, std::string_view videoId,
    std::string_view thirdType, std::string_view type, std::string_view system)
{
    // Here the video is sent under "VideoId", while the other builders that take an id send "Id".
    return signedForUser("getScoreCollect", uid, system,
        { { "VideoId", videoId }, { "ThirdType", thirdType }, { "Type", type } });
}

KSBNetdata::Parameters KSBNetdata::SpreadWithUid(std::string_view uid, std::string_view system)
{
    // The builder's name and the Method it sends differ: this one asks for getAdList.
    return signedForUser("getAdList", uid, system);
}

KSBNetdata::Parameters KSBNetdata::HomeAdWithUid(std::string_view uid, std::string_view system)
{
    return signedForUser("getHomeAd", uid, system);
}

KSBNetdata::Parameters KSBNetdata::HomeTypeWithUid(std::string_view uid, std::string_view system)
{
    return signedForUser("getHomeType", uid, system);
}

KSBNetdata::Parameters KSBNetdata::MoreVideoWithUid(std::string_view uid, std::string_view type,
    std::string_view system, std::string_view page)
{
    return signedForUser("getMoreVideo", uid, system, { { "Type", type }, { "Page", page } });
}

KSBNetdata::Parameters KSBNetdata::VoideoDetailWithUid(std::string_view uid, std::string_view id,
    std::string_view thirdType, std::string_view system)
{
    // The detail takes the video's ThirdType under "Type".
    return signedForUser("getVideoDetail", uid, system, { { "Id", id }, { "Type", thirdType } });
}

KSBNetdata::Parameters KSBNetdata::getIsCollectedWithUid(std::string_view uid, std::string_view id,
    std::string_view thirdType, std::string_view system)
{
    // Unlike getVideoDetail, this Method receives the third type under its own key, "ThirdType".
    return signedForUser("isCollect", uid, system, { { "Id", id }, { "ThirdType", thirdType } });
}

KSBNetdata::Parameters KSBNetdata::FirstChildType(std::string_view uid, std::string_view parentId,
    std::string_view system)
{
    return signedForUser("getFirstChildType", uid, system, { { "ParentId", parentId } });
}

KSBNetdata::Parameters KSBNetdata::VideoList(std::string_view uid, std::string_view page, std::string_view videoType,
    std::string_view order, std::string_view yearId, std::string_view system)
{
    return signedForUser("getVideoList", uid, system,
        { { "Page", page }, { "VideoType", videoType }, { "Order", order }, { "YearId", yearId } });
}

KSBNetdata::Parameters KSBNetdata::ClassWithUid(std::string_view uid, std::string_view system)
{
    return signedForUser("getClass", uid, system);
}

KSBNetdata::Parameters KSBNetdata::NoticeWithUid(std::string_view uid, std::string_view system)
{
    return signedForUser("getNotice", uid, system);
}

KSBNetdata::Parameters KSBNetdata::ThirdVideoRequestWithUid(std::string_view uid, std::string_view id,
    std::string_view url, std::string_view step, std::string_view data, std::string_view system)
{
    // All four values go in exactly as given; Step and Data are not checked or transformed here.
    return signedForUser("getThirdVideoRequest", uid, system,
        { { "Id", id }, { "Url", url }, { "Step", step }, { "Data", data } });
}

KSBNetdata::Parameters KSBNetdata::parseVideoUrlWithUid(std::string_view uid, std::string_view id, std::string_view url,
    std::string_view system, std::string_view data)
{
    return signedForUser("parseVideoUrl", uid, system, { { "Id", id }, { "Url", url }, { "Data", data } });
}

KSBNetdata::Parameters KSBNetdata::IntersectionWithUid(std::string_view uid, std::string_view id,
    std::string_view system)
{
    // The id is the only own key; the user and system take part in Sign as usual.
    return signedForUser("getIntersection", uid, system, { { "Id", id } });
}

KSBNetdata::Parameters KSBNetdata::YearListWithUid(std::string_view uid, std::string_view system)
{
    return signedForUser("getYearList", uid, system);
}

KSBNetdata::Parameters KSBNetdata::TVLiveWithUid(std::string_view uid, std::string_view system)
{
    // The same Method as the catalogue's categories; only the path tells the two apart.
    return signedForUser("getClass", uid, system);
}

KSBNetdata::Parameters KSBNetdata::TVLiveListWithUid(std::string_view uid, std::string_view id, std::string_view system)
{
    return signedForUser("getZhiBoList", uid, system, { { "Id", id } });
}

KSBNetdata::Parameters KSBNetdata::TVLivePlayWithUid(std::string_view uid, std::string_view id, std::string_view system)
{
    return signedForUser("getZhiBoDetail", uid, system, { { "Id", id } });
}

// ownKeys defaults to empty, which the builders without extra keys, such as getHotSearch, rely on.
KSBNetdata::Parameters KSBNetdata::signedForUser(std::string_view method, std::string_view uid, std::string_view system,
    OwnKeys ownKeys)
{
    return signedParameters(method, "Uid", uid, system, ownKeys);
}

KSBNetdata::Parameters KSBNetdata::signedParameters(std::string_view method, std::string_view userKey,
    std::string_view user, std::string_view system, OwnKeys ownKeys)
{
    // The fixed keys come first. Platform and Version are constant literals, and Package is read
    // from settings on each call.
    Parameters parameters {
        { "Method", std::string(method) },
        { "Platform", "ios" },
        { "Version", "13" },
        { "Package", KSBPackageName() },
        { std::string(userKey), std::string(user) },
        { "System", std::string(system) },
    };
    // insert_or_assign lets an own key overwrite a fixed key of the same name. An own "System"
    // would replace the argument's value, yet Sign would still use the `system` argument. Among
    // duplicate own keys, the later one wins.
    for (const auto& [key, value] : ownKeys)
        parameters.insert_or_assign(std::string(key), std::string(value));
    // The server checks the digest of Method, user and system joined; no secret takes part.
    parameters["Sign"] = NSStringKSB::md5(std::string(method).append(user).append(system));
    return parameters;
}
