/*
 * Each public API operation builds signed parameters with KSBNetdata, wraps the caller's block so
 * that a success carries no message, and hands both to one of five path helpers that all lead into
 * post. post form-encodes the parameters onto the API base address, sends them on the instance's
 * own client and lets ReplyEnvelope judge the decoded body. geturlWithUrl instead issues a plain
 * GET on a client made for that one call and returns the decoded page. Both go through
 * sendCounted, whose wrapper holds a shared InFlightMark, so the process-wide inFlight counter
 * falls only when every copy of a completion is gone.
 */
#include "src/api/KSBNetInterface.h"

#include "kit/base/NeverDestroyed.h"
#include "kit/base/Text.h"
#include "src/api/KSBConstants.h"
#include "src/api/ReplyEnvelope.h"

#include <atomic>
#include <memory>
#include <vector>

namespace {

// Time limit in seconds put on each API post; the page fetch gets six times as long.
constexpr double apiTimeoutSeconds = 10;
// The page fetch keeps the usual default of a URL request.
constexpr double pageTimeoutSeconds = 60;
// Pages go back to the server as form text; anything larger is no page worth resolving.
constexpr std::size_t pageSizeLimit = 4 * 1024 * 1024;
// The message both transports attach to a success; forwardingToCaller strips it, so only
// geturlWithUrl's callers and direct callers of the path helpers ever see it.
constexpr std::string_view successMessage = "请求成功";

// Built on the first call and never destroyed, so the list stays valid for requests made late in
// the process; each page request gets it assigned as its accepted content types.
const std::vector<std::string>& pageContentTypes()
{
    static const kit::NeverDestroyed<std::vector<std::string>> types(
        std::vector<std::string> { "text/html", "application/json", "text/plain", "text/xml", "text/h323", "text/asa",
            "text/asp", "text/css", "text/x-ms-odc", "text/vnd.rn-realtext", "text/x-vcard" });
    return *types;
}

// A body's text in the charset its reply declares (UTF-8 when none or an unknown one).
std::optional<std::string> bodyText(const kit::HttpResponse& response)
{
    // An empty optional from kit::Text::decode is passed on unchanged: the page fetch turns it
    // into a null result, while post hands it to ReplyEnvelope::judge.
    return kit::Text::decode(response.body, response.charset());
}

// The API operations' completion over a transport block: the transport's success text stays behind.
KSBNetResultBlock forwardingToCaller(KSBNetResultBlock block)
{
    // A null caller block makes the wrapper do nothing instead of throwing std::bad_function_call.
    // On success the message is replaced by nullopt; on failure the result is forced to null and
    // only the message passes, so (false, anything, "timeout") reaches the caller as (false, null,
    // "timeout").
    return [block = std::move(block)](bool isSuccess, const kit::Value& result,
               const std::optional<std::string>& message) {
        if (!block)
            return;
        if (isSuccess)
            block(true, result, std::nullopt);
        else
            block(false, kit::Value(), message);
    };
}

// Process-wide count of completions still alive. It is atomic because operations may start on any
// thread and finish on another.
std::atomic<std::size_t> inFlight { 0 };

// Held by every copy of an operation's completion: the operation is in flight until the last copy
// is gone, that is once its block has run, or when the reply is dropped unrun.
struct InFlightMark {
    InFlightMark() { ++inFlight; }
    ~InFlightMark() { --inFlight; }
    // Copying is forbidden, so each mark stands for exactly one increment and one decrement;
    // sharing between copies goes through a shared_ptr instead.
    InFlightMark(const InFlightMark&) = delete;
    InFlightMark& operator=(const InFlightMark&) = delete;
};

// The mark sits in a shared_ptr captured by the lambda, so every copy the client makes of the
// std::function shares one mark, and the count drops once, when the last copy is destroyed. The
// mark is created even for a null block, so such an operation still counts until its wrapper is
// gone.
KSBNetResultBlock countedInFlight(KSBNetResultBlock block)
{
    return [block = std::move(block), mark = std::make_shared<const InFlightMark>()](bool isSuccess,
               const kit::Value& result, const std::optional<std::string>& message) {
        if (block)
            block(isSuccess, result, message);
    };
}

// Sends `request` on `client` and answers `block` once, counted in flight until then: a transport
// failure as (false, null, its text), a response as `answer` reads it.
template<typename Answer>
void sendCounted(const kit::HttpClient& client, kit::HttpRequest request, KSBNetResultBlock block, Answer answer)
{
    // The counted wrapper lives inside the client's completion. If that completion is destroyed
    // without running, the mark goes with it and the count still falls.
    client.send(std::move(request), [block = countedInFlight(std::move(block)), answer](const kit::HttpResult& result) {
        if (!block)
            return;
        // A transport error wins over any response: `answer` never runs, and the block gets the
        // error's description with a null result.
        if (result.error)
            return block(false, kit::Value(), result.error->description);
        // Only an error-free result reaches `answer`, which decides success from the response
        // alone and must call the block itself.
        answer(block, result.response);
    });
}

} // namespace

std::size_t KSBNetInterface::operationsInFlight()
{
    // The value can already be stale by the time it is returned, because completions on other
    // threads may be dropping marks at the same moment.
    return inFlight;
}

// A function-local static is initialised exactly once even under concurrent first calls.
// NeverDestroyed keeps the instance and its m_client alive through static destruction.
KSBNetInterface& KSBNetInterface::startInterface()
{
    // Replies still arriving as the process ends reach it.
    static kit::NeverDestroyed<KSBNetInterface> instance;
    return *instance;
}

// Every API operation only chooses a KSBNetdata builder and a path. forwardingToCaller is applied
// before the transport, so the success text never reaches these callers.
void KSBNetInterface::getUserWithDevice(std::string_view device, std::string_view system, KSBNetResultBlock block)
{
    postUserRequestDataWith(KSBNetdata::userWithDevice(device, system), forwardingToCaller(std::move(block)));
}

void KSBNetInterface::getSuggestSearchWithUid(std::string_view uid, std::string_view key, std::string_view system,
    std::string_view page, KSBNetResultBlock block)
{
    postUserRequestDataWith(KSBNetdata::suggestSearchWithUid(uid, key, system, page),
        forwardingToCaller(std::move(block)));
}

void KSBNetInterface::getSerachWithUid(std::string_view uid, std::string_view key, std::string_view type,
    std::string_view videoType, std::string_view system, std::string_view page, KSBNetResultBlock block)
{
    postUserRequestDataWith(KSBNetdata::serachWithUid(uid, key, type, videoType, system, page),
        forwardingToCaller(std::move(block)));
}

void KSBNetInterface::getHotSerachWithUid(std::string_view uid, std::string_view system, KSBNetResultBlock block)
{
    postUserRequestDataWith(KSBNetdata::HotSerachWithUid(uid, system), forwardingToCaller(std::move(block)));
}

void KSBNetInterface::getCollectedVideoWithUid(std::string_view uid, std::string_view system, std::string_view page,
    KSBNetResultBlock block)
{
    postUserRequestDataWith(KSBNetdata::CollectedVideoWithUid(uid, system, page), forwardingToCaller(std::move(block)));
}

// The `id` argument becomes the builder's videoId and goes out under "VideoId", not "Id".
void KSBNetInterface::getScoreCollectWithUid(std::string_view uid, std::string_view id, std::string_view thirdType,
    std::string_view type, std::string_view system, KSBNetResultBlock block)
{
    postUserRequestDataWith(KSBNetdata::getScoreCollectWithUid(uid, id, thirdType, type, system),
        forwardingToCaller(std::move(block)));
}

void KSBNetInterface::getSpreadWithUid(std::string_view uid, std::string_view system, KSBNetResultBlock block)
{
    postRecommendRequestDataWith(KSBNetdata::SpreadWithUid(uid, system), forwardingToCaller(std::move(block)));
}

void KSBNetInterface::getHomeAdWithUid(std::string_view uid, std::string_view system, KSBNetResultBlock block)
{
    postRecommendRequestDataWith(KSBNetdata::HomeAdWithUid(uid, system), forwardingToCaller(std::move(block)));
}

void KSBNetInterface::getHomeTypeWithUid(std::string_view uid, std::string_view system, KSBNetResultBlock block)
{
    postRecommendRequestDataWith(KSBNetdata::HomeTypeWithUid(uid, system), forwardingToCaller(std::move(block)));
}

void KSBNetInterface::getMoreVideoWithUid(std::string_view uid, std::string_view type, std::string_view system,
    std::string_view page, KSBNetResultBlock block)
{
    postRecommendRequestDataWith(KSBNetdata::MoreVideoWithUid(uid, type, system, page),
        forwardingToCaller(std::move(block)));
}

void KSBNetInterface::getVoideoDetailWithUid(std::string_view uid, std::string_view id, std::string_view thirdType,
    std::string_view system, KSBNetResultBlock block)
{
    postRecommendRequestDataWith(KSBNetdata::VoideoDetailWithUid(uid, id, thirdType, system),
        forwardingToCaller(std::move(block)));
}

void KSBNetInterface::getIsCollectedWithUid(std::string_view uid, std::string_view id, std::string_view thirdType,
    std::string_view system, KSBNetResultBlock block)
{
    postRecommendRequestDataWith(KSBNetdata::getIsCollectedWithUid(uid, id, thirdType, system),
        forwardingToCaller(std::move(block)));
}

void KSBNetInterface::getFirstChildTypeWithUid(std::string_view uid, std::string_view parentId, std::string_view system,
    KSBNetResultBlock block)
{
    postClassRequestDataWith(KSBNetdata::FirstChildType(uid, parentId, system), forwardingToCaller(std::move(block)));
}

void KSBNetInterface::getVideoListWithUid(std::string_view uid, std::string_view page, std::string_view videoType,
    std::string_view order, std::string_view yearId, std::string_view system, KSBNetResultBlock block)
{
    postClassRequestDataWith(KSBNetdata::VideoList(uid, page, videoType, order, yearId, system),
        forwardingToCaller(std::move(block)));
}

void KSBNetInterface::getClassWithUid(std::string_view uid, std::string_view system, KSBNetResultBlock block)
{
    postClassRequestDataWith(KSBNetdata::ClassWithUid(uid, system), forwardingToCaller(std::move(block)));
}

void KSBNetInterface::getNoticeWithUid(std::string_view uid, std::string_view system, KSBNetResultBlock block)
{
    postOtherRequestDataWith(KSBNetdata::NoticeWithUid(uid, system), forwardingToCaller(std::move(block)));
}

void KSBNetInterface::getThirdVideoRequestWithUid(std::string_view uid, std::string_view id, std::string_view url,
    std::string_view step, std::string_view data, std::string_view system, KSBNetResultBlock block)
{
    postOtherRequestDataWith(KSBNetdata::ThirdVideoRequestWithUid(uid, id, url, step, data, system),
        forwardingToCaller(std::move(block)));
}

// System comes before data in this signature, unlike getThirdVideoRequestWithUid; the builder
// takes them in the same order, so arguments are not swapped on the way.
void KSBNetInterface::getparseVideoUrlWithUid(std::string_view uid, std::string_view id, std::string_view url,
    std::string_view system, std::string_view data, KSBNetResultBlock block)
{
    postOtherRequestDataWith(KSBNetdata::parseVideoUrlWithUid(uid, id, url, system, data),
        forwardingToCaller(std::move(block)));
}

void KSBNetInterface::getIntersectionWithUid(std::string_view uid, std::string_view id, std::string_view system,
    KSBNetResultBlock block)
{
    postOtherRequestDataWith(KSBNetdata::IntersectionWithUid(uid, id, system), forwardingToCaller(std::move(block)));
}

void KSBNetInterface::getYearListWithUid(std::string_view uid, std::string_view system, KSBNetResultBlock block)
{
    postOtherRequestDataWith(KSBNetdata::YearListWithUid(uid, system), forwardingToCaller(std::move(block)));
}

void KSBNetInterface::getTVLiveWithUid(std::string_view uid, std::string_view system, KSBNetResultBlock block)
{
    postTVLiveRequestDataWith(KSBNetdata::TVLiveWithUid(uid, system), forwardingToCaller(std::move(block)));
}

void KSBNetInterface::getTVLiveListWithUid(std::string_view uid, std::string_view id, std::string_view system,
    KSBNetResultBlock block)
{
    postTVLiveRequestDataWith(KSBNetdata::TVLiveListWithUid(uid, id, system), forwardingToCaller(std::move(block)));
}

void KSBNetInterface::getTVLivePlayWithUid(std::string_view uid, std::string_view id, std::string_view system,
    KSBNetResultBlock block)
{
    postTVLiveRequestDataWith(KSBNetdata::TVLivePlayWithUid(uid, id, system), forwardingToCaller(std::move(block)));
}

// Each path helper fixes one server path and forwards to post. The block goes on unwrapped, so
// callers using these helpers directly receive "请求成功" on success.
void KSBNetInterface::postUserRequestDataWith(const KSBNetdata::Parameters& parameters, KSBNetResultBlock block)
{
    post("/API/user", parameters, std::move(block));
}

void KSBNetInterface::postRecommendRequestDataWith(const KSBNetdata::Parameters& parameters, KSBNetResultBlock block)
{
    post("/API/recommend", parameters, std::move(block));
}

void KSBNetInterface::postClassRequestDataWith(const KSBNetdata::Parameters& parameters, KSBNetResultBlock block)
{
    post("/API/class", parameters, std::move(block));
}

void KSBNetInterface::postOtherRequestDataWith(const KSBNetdata::Parameters& parameters, KSBNetResultBlock block)
{
    post("/API/other", parameters, std::move(block));
}

void KSBNetInterface::postTVLiveRequestDataWith(const KSBNetdata::Parameters& parameters, KSBNetResultBlock block)
{
    post("/API/zhibo", parameters, std::move(block));
}

// Delegates entirely to ReplyEnvelope::objectFromJson; no request is made.
std::optional<kit::Value> KSBNetInterface::dictionaryWithJsonString(const std::optional<std::string>& text)
{
    return ReplyEnvelope::objectFromJson(text);
}

void KSBNetInterface::geturlWithUrl(std::string_view url, const kit::Value& headers, KSBNetResultBlock block)
{
    kit::HttpHeaders fields;
    // A non-dictionary value such as null adds no fields. Inside a dictionary, entries whose value
    // is not a string are skipped, so {"Referer": "x", "Retry": 3} sends only Referer.
    if (const kit::Dictionary* entries = headers.asDictionary()) {
        for (const auto& [name, value] : *entries) {
            if (const std::string* text = value.asString())
                fields.add(name, *text);
        }
    }
    // The URL goes in as given; no base address is prefixed.
    kit::HttpRequest request = kit::HttpRequest::get(std::string(url), std::move(fields));
    request.timeout = pageTimeoutSeconds;
    // The body cap is 4 × 1024 × 1024 = 4,194,304 bytes.
    request.maximumBodySize = pageSizeLimit;
    request.acceptance.contentTypes = pageContentTypes();
    // A client of its own, so no fetch's settings ever meet another request's.
    const kit::HttpClient client;
    sendCounted(client, std::move(request), std::move(block),
        [](const KSBNetResultBlock& answered, const kit::HttpResponse& response) {
            std::optional<std::string> page = bodyText(response);
            // A page that fails to decode still counts as a success, with a null result; only
            // transport errors make this fetch fail.
            answered(true, page ? kit::Value(std::move(*page)) : kit::Value(), std::string(successMessage));
        });
}

void KSBNetInterface::post(std::string_view path, const KSBNetdata::Parameters& parameters, KSBNetResultBlock block)
{
    // The map's entries, Sign included, are read in the map's sorted key order.
    const kit::HttpRequest::FormFields fields(parameters.begin(), parameters.end());
    // KSBApiBaseUrl returns a fresh string, so append extends that temporary. The base has no
    // trailing slash and every path starts with one, giving base + "/API/user".
    kit::HttpRequest request = kit::HttpRequest::formPost(KSBApiBaseUrl().append(path), fields);
    request.timeout = apiTimeoutSeconds;
    // From the API server, only text/plain replies are accepted.
    request.acceptance.contentTypes = { "text/plain" };
    sendCounted(m_client, std::move(request), std::move(block),
        [](const KSBNetResultBlock& answered, const kit::HttpResponse& response) {
            // judge runs even when decoding failed. A success passes the whole reply object, and a
            // failure passes judge's error text with a null result.
            ReplyEnvelope::Outcome outcome = ReplyEnvelope::judge(bodyText(response));
            if (outcome.isPost)
                answered(true, outcome.reply, std::string(successMessage));
            else
                answered(false, kit::Value(), outcome.error);
        });
}
