#pragma once

#include "kit/base/NeverDestroyed.h"
#include "kit/base/Value.h"
#include "kit/net/HttpRequest.h"
#include "kit/net/HttpResult.h"
#include "kit/services/ImageCache.h"
#include "kit/ui/Control.h"
#include "kit/ui/Image.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <unordered_map>
#include <utility>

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
//
// An image view that stretches its picture (scale to fill, aspect fit or fill) gets it decoded
// at the size it shows, its bounds in the screen's pixels as they are when the bytes are ready
// (the picture's own size while the view has none): the aspect holds, the point size may be
// smaller than the picture's. Views asking for one address at once share one disk read or one
// request, and one decode per size; a request no view waits for any more is cancelled.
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
    // It returns what cancels the request (may be empty): after it, the completion need not run.
    using CancelFetch = std::function<void()>;
    using Fetch = std::function<CancelFetch(HttpRequest request, std::function<void(const HttpResult&)> completion)>;
    void setFetch(Fetch fetch);

    // Forgets loads in flight and the memory cache, and restores the network (tests).
    void reset();

    static constexpr double kTimeout = 30;

private:
    friend class NeverDestroyed<ImageLoader>;
    ImageLoader();

    struct Ticket;
    struct Bytes;
    struct Waiting;
    struct Flight;
    struct Decode;
    using Key = const View*;
    using DecodeKey = std::tuple<std::string, int, int, const Bytes*>;
    using Applier = std::function<void(const Image&)>;
    using CoverReader = std::function<PixelCover()>;

    static Applier applierFor(const std::shared_ptr<ImageView>& view);
    static CoverReader coverFor(const std::shared_ptr<ImageView>& view);
    // Makes the view's current load, showing the placeholder.
    std::shared_ptr<Ticket> begin(Key key, std::string url, const Image& placeholder, ImageLoadOptions options,
        Applier apply, CoverReader cover, Completion completion);
    void start(Key key, std::string url, const Image& placeholder, ImageLoadOptions options, Applier apply,
        CoverReader cover, Completion completion);

    // The bytes of an address, from the disk or the network, shared by the loads that wait.
    void join(const std::shared_ptr<Ticket>& ticket, bool revalidating, const ImageValidators& validators = {});
    void readDisk(const std::shared_ptr<Flight>& flight);
    void fetch(const std::shared_ptr<Flight>& flight);
    void received(const std::shared_ptr<Flight>& flight, const HttpResult& result);
    void deliver(const std::shared_ptr<Flight>& flight, const std::shared_ptr<const Bytes>& bytes);
    bool isFlying(const std::shared_ptr<Flight>& flight) const;

    // One decode per picture and size, shared likewise.
    void decodeFor(const std::shared_ptr<Ticket>& ticket, const std::shared_ptr<const Bytes>& bytes);
    void decoded(const std::shared_ptr<Decode>& decode, const Image& image);

    void leave(const std::shared_ptr<Ticket>& ticket);
    void shown(const std::shared_ptr<Ticket>& ticket, const Image& image, const std::shared_ptr<const Bytes>& bytes);
    void show(const std::shared_ptr<Ticket>& ticket, const Image& image);
    void finish(const std::shared_ptr<Ticket>& ticket, const Image& image, bool succeeded);
    bool isCurrent(const std::shared_ptr<Ticket>& ticket) const;

    ImageCache m_cache;
    Fetch m_fetch;
    std::unordered_map<Key, std::shared_ptr<Ticket>> m_current;
    // By address, and whether the request asks with the cached picture's headers.
    std::map<std::pair<std::string, bool>, std::shared_ptr<Flight>> m_flights;
    // By memory-cache address, size and the bytes decoded.
    std::map<DecodeKey, std::shared_ptr<Decode>> m_decodes;
};

} // namespace kit
