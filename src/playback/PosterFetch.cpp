#include "src/playback/PosterFetch.h"

#include "kit/base/NeverDestroyed.h"
#include "kit/net/HttpClient.h"
#include "kit/net/HttpRequest.h"
#include "src/widgets/UIImageViewKSB.h"

namespace PosterFetch {

namespace {

bool isWebAddress(const std::string& url)
{
    return url.starts_with("http://") || url.starts_with("https://");
}

} // namespace

std::optional<kit::Data> fetch(const kit::Value& picture)
{
    auto url = UIImageViewKSB::pictureURL(picture);
    if (!url || !isWebAddress(*url))
        return std::nullopt;
    kit::HttpRequest request = kit::HttpRequest::get(*url);
    request.timeout = kTimeout;
    request.maximumBodySize = kMaximumSize;
    // A fetch may still be under way on another thread while the process ends.
    static const kit::NeverDestroyed<kit::HttpClient> client;
    kit::HttpResult result = client->fetch(std::move(request));
    if (!result.succeeded() || result.response.body.empty())
        return std::nullopt;
    return kit::Data(result.response.body.begin(), result.response.body.end());
}

} // namespace PosterFetch
