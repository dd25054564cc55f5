#pragma once

#include "kit/base/Value.h"

#include <functional>
#include <string>

// What the play page's source chain asks of the page: one pass of the resolution chain for a
// source's address, from the step and page text given (both empty for a new resolution).
// `completion` gets the playable address; a failure at any step ends the chain silently.
class PlaySourceChainDelegate {
public:
    using ResolvedUrlBlock = std::function<void(const std::string& url)>;

    virtual ~PlaySourceChainDelegate() = default;
    virtual void dealWithUrlWithIdWithUrlWithDownLoadFinishWithStepWithDataWithBlock(const kit::Value& episodeId,
        const std::string& url, bool downloaded, const std::string& step, const std::string& data,
        ResolvedUrlBlock completion)
        = 0;
};
