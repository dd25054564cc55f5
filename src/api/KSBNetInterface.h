#pragma once

#include "kit/base/NeverDestroyed.h"
#include "kit/base/Value.h"
#include "kit/net/HttpClient.h"
#include "src/api/KSBNetResultBlock.h"
#include "src/api/KSBNetdata.h"

#include <optional>
#include <string>
#include <string_view>

// The app's only way to the API server. Each operation signs its parameters (KSBNetdata), POSTs them
// as a form to one of five paths under the API base address, decrypts and judges the reply and calls
// its block once on the main thread: (true, reply object, nothing) when the reply's "IsPost" holds,
// else (false, null, the reply's "Error" or the transport's failure text). Operations may be started
// from any thread; nothing is cached, retried or cancelled.
class KSBNetInterface {
public:
    // The one instance, made with the shared HTTP client on the first call from whichever thread.
    static KSBNetInterface& startInterface();
    // Operations started whose block has not run yet, nor been dropped with the main loop's queue:
    // tests wait for none before they check that a reply changed nothing.
    static std::size_t operationsInFlight();

    // The start-up registration: sends "Device" instead of "Uid".
    void getUserWithDevice(std::string_view device, std::string_view system, KSBNetResultBlock block);
    void getSuggestSearchWithUid(std::string_view uid, std::string_view key, std::string_view system,
        std::string_view page, KSBNetResultBlock block);
    void getSerachWithUid(std::string_view uid, std::string_view key, std::string_view type, std::string_view videoType,
        std::string_view system, std::string_view page, KSBNetResultBlock block);
    void getHotSerachWithUid(std::string_view uid, std::string_view system, KSBNetResultBlock block);
    void getCollectedVideoWithUid(std::string_view uid, std::string_view system, std::string_view page,
        KSBNetResultBlock block);
    void getScoreCollectWithUid(std::string_view uid, std::string_view id, std::string_view thirdType,
        std::string_view type, std::string_view system, KSBNetResultBlock block);
    void getSpreadWithUid(std::string_view uid, std::string_view system, KSBNetResultBlock block);
    void getHomeAdWithUid(std::string_view uid, std::string_view system, KSBNetResultBlock block);
    void getHomeTypeWithUid(std::string_view uid, std::string_view system, KSBNetResultBlock block);
    void getMoreVideoWithUid(std::string_view uid, std::string_view type, std::string_view system,
        std::string_view page, KSBNetResultBlock block);
    void getVoideoDetailWithUid(std::string_view uid, std::string_view id, std::string_view thirdType,
        std::string_view system, KSBNetResultBlock block);
    void getIsCollectedWithUid(std::string_view uid, std::string_view id, std::string_view thirdType,
        std::string_view system, KSBNetResultBlock block);
    void getFirstChildTypeWithUid(std::string_view uid, std::string_view parentId, std::string_view system,
        KSBNetResultBlock block);
    void getVideoListWithUid(std::string_view uid, std::string_view page, std::string_view videoType,
        std::string_view order, std::string_view yearId, std::string_view system, KSBNetResultBlock block);
    void getClassWithUid(std::string_view uid, std::string_view system, KSBNetResultBlock block);
    void getNoticeWithUid(std::string_view uid, std::string_view system, KSBNetResultBlock block);
    void getThirdVideoRequestWithUid(std::string_view uid, std::string_view id, std::string_view url,
        std::string_view step, std::string_view data, std::string_view system, KSBNetResultBlock block);
    void getparseVideoUrlWithUid(std::string_view uid, std::string_view id, std::string_view url,
        std::string_view system, std::string_view data, KSBNetResultBlock block);
    void getIntersectionWithUid(std::string_view uid, std::string_view id, std::string_view system,
        KSBNetResultBlock block);
    void getYearListWithUid(std::string_view uid, std::string_view system, KSBNetResultBlock block);
    void getTVLiveWithUid(std::string_view uid, std::string_view system, KSBNetResultBlock block);
    void getTVLiveListWithUid(std::string_view uid, std::string_view id, std::string_view system,
        KSBNetResultBlock block);
    void getTVLivePlayWithUid(std::string_view uid, std::string_view id, std::string_view system,
        KSBNetResultBlock block);

    // The transport, one operation per path. Their block's success message is "请求成功", which
    // the API operations drop before it reaches their callers.
    void postUserRequestDataWith(const KSBNetdata::Parameters& parameters, KSBNetResultBlock block);
    void postRecommendRequestDataWith(const KSBNetdata::Parameters& parameters, KSBNetResultBlock block);
    void postClassRequestDataWith(const KSBNetdata::Parameters& parameters, KSBNetResultBlock block);
    void postOtherRequestDataWith(const KSBNetdata::Parameters& parameters, KSBNetResultBlock block);
    void postTVLiveRequestDataWith(const KSBNetdata::Parameters& parameters, KSBNetResultBlock block);

    // The JSON object a text holds; nothing for a missing text, invalid JSON or another top level.
    static std::optional<kit::Value> dictionaryWithJsonString(const std::optional<std::string>& text);

    // The raw page fetch of the URL resolution: a GET of `url` exactly as given, with `headers` (a
    // dictionary of texts, or null) as request headers, on a client of its own. Succeeds with
    // (true, page text or null when it does not decode, "请求成功") for a 2xx answer of one of the
    // page types; fails with (false, null, the failure's text). Only http and https addresses are
    // fetched, header fields that could smuggle in others are dropped and the page size is capped.
    void geturlWithUrl(std::string_view url, const kit::Value& headers, KSBNetResultBlock block);

private:
    friend class kit::NeverDestroyed<KSBNetInterface>;
    KSBNetInterface() = default;

    void post(std::string_view path, const KSBNetdata::Parameters& parameters, KSBNetResultBlock block);

    kit::HttpClient m_client;
};
