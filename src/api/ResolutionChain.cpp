/*
 * Runs the server-guided resolution as a chain of asynchronous passes, each a
 * getThirdVideoRequest, a page fetch, then another pass or a final parseVideoUrl. Only the
 * completion travels through the nested callbacks, behind a shared pointer; every failure just
 * returns, releasing it.
 */
#include "src/api/ResolutionChain.h"

#include "kit/base/MainThread.h"
#include "src/api/KSBNetInterface.h"
#include "src/store/KSBsharedManger.h"

#include <cstdint>
#include <memory>

namespace {

KSBNetInterface& api()
{
    return KSBNetInterface::startInterface();
}

// Read at each request: a registration reply may have arrived between two passes.
std::string uid()
{
    return KSBsharedManger::startManger().Uid();
}

// The headers the server names for a page fetch; none when it names none (absent, null, empty).
kit::Value pageHeaders(const kit::Value& header)
{
    return header.isDictionary() && header.count() > 0 ? header : kit::Value();
}

} // namespace

void ResolutionChain::resolve(const kit::Value& episodeId, const std::string& url, const std::string& step,
    const std::string& data, Completion completion)
{
    KIT_ASSERT_MAIN_THREAD();
    // Without a completion no request is sent, since nothing could receive the result.
    if (completion)
        pass(episodeId.decimalText(), url, step, data, 1, std::move(completion));
}

void ResolutionChain::pass(const std::string& episodeId, const std::string& url, const std::string& step,
    const std::string& data, int passNumber, Completion completion)
{
    // With maximumPasses at 16, the seventeenth pass returns before any request, dropping the
    // completion.
    if (passNumber > maximumPasses)
        return;
    // Shared by the nested replies, so that the completion is released when the last of them is.
    auto done = std::make_shared<Completion>(std::move(completion));
    api().getThirdVideoRequestWithUid(uid(), episodeId, url, step, data, "1",
        [episodeId, url, passNumber, done](bool isSuccess, const kit::Value& reply, const std::optional<std::string>&) {
            if (!isSuccess)
                return;
            const kit::Value& next = reply["Data"];
            const std::int64_t stepsLeft = next["Step"].integerValue();
            api().geturlWithUrl(next["Url"].stringValue(), pageHeaders(next["Header"]),
                [episodeId, url, passNumber, stepsLeft, done](bool fetched, const kit::Value& text,
                    const std::optional<std::string>&) {
                    if (!fetched)
                        return;
                    const std::string page = text.stringValue();
                    // A reply with Step 3 starts the next pass with step "2" and this page as its
                    // data; Step 1 or 0 goes straight to the final parse.
                    if (stepsLeft >= 2) {
                        // This copies the completion into the next pass, which wraps it in its own
                        // shared pointer; this pass's copy goes when its callbacks are released.
                        pass(episodeId, url, std::to_string(stepsLeft - 1), page, passNumber + 1, *done);
                        return;
                    }
                    api().getparseVideoUrlWithUid(uid(), episodeId, url, "1", page,
                        [done](bool parsed, const kit::Value& answer, const std::optional<std::string>&) {
                            const std::string* playable = answer.at({ "Data", "Url" }).asString();
                            // An empty or non-string address counts as no answer, which keeps the
                            // completion's promise of a non-empty text.
                            if (parsed && playable && !playable->empty())
                                (*done)(*playable);
                        });
                });
        });
}
