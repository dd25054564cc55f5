#pragma once

#include "kit/base/Value.h"
#include "kit/net/HttpRequest.h"
#include "kit/net/HttpResult.h"
#include "kit/services/ImageCache.h"
#include "kit/ui/Control.h"
#include "kit/ui/Image.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

namespace kit {

class Button;
class ImageView;
class View;

struct ImageLoadOptions {
    // Ask the server again even when the picture is cached, sending its caching headers: the
    // cached picture shows meanwhile and a changed one replaces it.
    bool refreshCached { false };
};

// Loads pictures by URL into image views and buttons: the placeholder shows at once, then the
// picture from the memory cache, the disk cache or the network (http and https only). Decoding
// and disk work happen off the main thread; pictures are put in place on the main thread. A
// newer load into the same view supersedes the older one, whose picture, however late, is never
// shown there (it is still cached). A failure leaves what shows (the placeholder) in place.
// The same goes for pictures whose bytes the caller already has (a record's poster): they are
// decoded off the main thread too, so the main thread never waits for a decode.
class ImageLoader {
public:
    static ImageLoader& shared();

    // Runs on the main thread with the picture (empty on failure), for the load still current.
    using Completion = std::function<void(const Image& image, bool succeeded)>;

    void load(const std::shared_ptr<ImageView>& view, const std::string& url, const Image& placeholder = {},
        ImageLoadOptions options = {}, Completion completion = {});
    void load(const std::shared_ptr<Button>& button, const std::string& url, ControlState state,
        const Image& placeholder = {}, ImageLoadOptions options = {}, Completion completion = {});
    // The picture these bytes hold, decoded off the main thread and kept in the memory cache by the
    // bytes' digest; empty bytes leave the placeholder.
    void loadData(const std::shared_ptr<ImageView>& view, Data bytes, const Image& placeholder = {},
        Completion completion = {});
    // Forgets the view's load: nothing more lands in it.
    void cancel(const View& view);

    ImageCache& cache() { return m_cache; }

    // How requests go out: through kit/net's HTTP client unless replaced (tests); empty restores it.
    using Fetch = std::function<void(HttpRequest request, std::function<void(const HttpResult&)> completion)>;
    void setFetch(Fetch fetch);

    // Forgets loads in flight and the memory cache, and restores the network (tests).
    void reset();

    static constexpr double kTimeout = 30;

private:
    ImageLoader();

    struct Ticket {
        // The picture's address, or for bytes in hand their memory-cache key.
        std::string url;
        std::function<void(const Image&)> apply;
        Completion completion;
        ImageLoadOptions options;
    };
    using Key = const View*;

    static std::function<void(const Image&)> applierFor(const std::shared_ptr<ImageView>& view);
    // Makes the view's current load, showing the placeholder.
    std::shared_ptr<Ticket> begin(Key key, std::string url, const Image& placeholder, ImageLoadOptions options,
        std::function<void(const Image&)> apply, Completion completion);
    void start(Key key, std::string url, const Image& placeholder, ImageLoadOptions options,
        std::function<void(const Image&)> apply, Completion completion);
    void decodeBytes(Key key, std::shared_ptr<Ticket> ticket, Data bytes);
    void readDisk(Key key, std::shared_ptr<Ticket> ticket);
    void fetch(Key key, std::shared_ptr<Ticket> ticket, const ImageValidators& validators);
    void received(Key key, std::shared_ptr<Ticket> ticket, const HttpResult& result);
    void show(Key key, const std::shared_ptr<Ticket>& ticket, const Image& image);
    void finish(Key key, const std::shared_ptr<Ticket>& ticket, const Image& image, bool succeeded);
    bool isCurrent(Key key, const std::shared_ptr<Ticket>& ticket) const;

    ImageCache m_cache;
    Fetch m_fetch;
    std::unordered_map<Key, std::shared_ptr<Ticket>> m_current;
};

} // namespace kit
