#pragma once

#include "kit/base/Value.h"

#include <functional>
#include <string>

// Turns the play address of an outside video site into a playable one with the server's help. Each
// pass asks the server (getThirdVideoRequest) which page to fetch, with which headers, and how many
// passes are left; the page is fetched and its text goes back with the next pass, until the server,
// once fewer than two passes are left, parses the last page (parseVideoUrl) and answers the playable
// address. Every pass sends the address the resolution started with.
//
// Used by every page that resolves addresses: the play page, the batch-download page and the
// history row. Main thread only; every reply arrives there too.
class ResolutionChain {
public:
    // Receives the playable address: a non-empty text, at most once.
    using Completion = std::function<void(const std::string& playableUrl)>;

    // A server that keeps asking for further passes past this many is a broken chain.
    static constexpr int maximumPasses = 16;

    ResolutionChain() = delete;

    // Resolves `url` for the episode `episodeId` (matched by its decimal text), starting from the
    // step and page text given (both empty for a new resolution). A failed request, a reply without
    // a playable address or a chain past maximumPasses ends it silently: the completion never runs
    // and is released. The chain keeps nothing alive but the completion; whatever must outlive the
    // opener (a row, a record being built) the completion holds itself.
    static void resolve(const kit::Value& episodeId, const std::string& url, const std::string& step,
        const std::string& data, Completion completion);

private:
    static void pass(const std::string& episodeId, const std::string& url, const std::string& step,
        const std::string& data, int passNumber, Completion completion);
};
