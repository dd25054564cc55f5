#include "kit/services/ImageLoader.h"

#include "kit/base/DispatchQueue.h"
#include "kit/base/MainThread.h"
#include "kit/base/Md5.h"
#include "kit/base/NeverDestroyed.h"
#include "kit/base/ProcessState.h"
#include "kit/base/RunLoop.h"
#include "kit/net/HttpClient.h"
#include "kit/net/HttpSafety.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Screen.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <span>
#include <vector>

namespace kit {

namespace {

constexpr long kNotModified = 304;
// The memory cache's key of a picture given as bytes: no web address starts so, and a load by
// such an address is refused before the cache is asked.
constexpr std::string_view kBytesKeyPrefix = "bytes:md5:";

ImageLoader::Fetch networkFetch()
{
    return [](HttpRequest request, std::function<void(const HttpResult&)> completion) -> ImageLoader::CancelFetch {
        auto sent = HttpClient().send(std::move(request), std::move(completion));
        return [sent] { sent.cancel(); };
    };
}

int pixels(double points, double scale)
{
    // A hair under a whole pixel is that pixel, not one more.
    return static_cast<int>(std::ceil(points * scale - 1e-6));
}

} // namespace

// One view's load.
struct ImageLoader::Ticket {
    Key key;
    // The picture's address, or for bytes in hand their memory-cache key.
    std::string url;
    Applier apply;
    CoverReader cover;
    Completion completion;
    ImageLoadOptions options;
    // The picture this load has put in the view (what a revalidation answered 304 keeps).
    Image showing;
    // The request or decode it waits for, if any.
    std::weak_ptr<Waiting> waitingIn;
};

// A picture's bytes as they came, shared by every decode of them.
struct ImageLoader::Bytes {
    enum class Origin { Network, Disk, Caller };

    Bytes(std::string data, ImageValidators validators, Origin origin)
        : data(std::move(data))
        , validators(std::move(validators))
        , origin(origin)
    {
    }

    std::string data;
    ImageValidators validators;
    Origin origin;
    // Network bytes go to the disk once, after the first decode that shows they are a picture.
    mutable std::atomic_flag stored;
};

// Work that loads wait for; it is dropped once none waits any more.
struct ImageLoader::Waiting {
    virtual ~Waiting() = default;

    // The loads, done waiting: what they go on to do may start or supersede other loads.
    std::vector<std::shared_ptr<Ticket>> takeTickets()
    {
        auto taken = std::move(tickets);
        tickets.clear();
        for (auto& ticket : taken)
            ticket->waitingIn.reset();
        return taken;
    }

    std::vector<std::shared_ptr<Ticket>> tickets;
};

// The bytes of one address on their way from the disk or the network.
struct ImageLoader::Flight final : Waiting {
    Flight(std::string url, bool revalidating, ImageValidators validators)
        : url(std::move(url))
        , revalidating(revalidating)
        , validators(std::move(validators))
    {
    }

    std::string url;
    // Asks with the cached picture's headers (and skips the disk).
    bool revalidating;
    ImageValidators validators;
    CancelFetch cancel;
};

// One picture decoded at one size.
struct ImageLoader::Decode final : Waiting {
    DecodeKey key;
    PixelCover cover;
    std::shared_ptr<const Bytes> bytes;
    // Read by the worker: a decode nobody waits for any more is skipped.
    std::shared_ptr<std::atomic<bool>> wanted = std::make_shared<std::atomic<bool>>(true);
};

// The loader lives as long as the process, so the work it sends to other threads may refer to
// it.
ImageLoader& ImageLoader::shared()
{
    KIT_ASSERT_MAIN_THREAD();
    static NeverDestroyed<ImageLoader> made;
    static ImageLoader& loader = ProcessState::track(*made, ProcessState::Stage::StopWork, &ImageLoader::reset);
    return loader;
}

ImageLoader::ImageLoader()
    : m_fetch(networkFetch())
{
    ImageCache::trimDiskSoon();
}

void ImageLoader::setFetch(Fetch fetch)
{
    KIT_ASSERT_MAIN_THREAD();
    m_fetch = fetch ? std::move(fetch) : networkFetch();
}

void ImageLoader::reset()
{
    for (auto& [key, flight] : m_flights)
        if (flight->cancel)
            flight->cancel();
    for (auto& [key, decode] : m_decodes)
        *decode->wanted = false;
    m_flights.clear();
    m_decodes.clear();
    m_current.clear();
    m_cache.clearMemory();
    setFetch({});
}

void ImageLoader::load(const std::shared_ptr<ImageView>& view, const std::string& url, const Image& placeholder,
    ImageLoadOptions options, Completion completion)
{
    KIT_ASSERT_MAIN_THREAD();
    if (!view)
        return;
    start(view.get(), url, placeholder, options, applierFor(view), coverFor(view), std::move(completion));
}

void ImageLoader::loadData(const std::shared_ptr<ImageView>& view, Data bytes, const Image& placeholder,
    Completion completion)
{
    KIT_ASSERT_MAIN_THREAD();
    if (!view)
        return;
    std::string key = bytes.empty() ? std::string() : std::string(kBytesKeyPrefix) + Md5::hexOfBytes(bytes);
    auto ticket = begin(view.get(), std::move(key), placeholder, {}, applierFor(view), coverFor(view),
        std::move(completion));
    if (bytes.empty())
        return finish(ticket, {}, false);
    decodeFor(ticket,
        std::make_shared<const Bytes>(std::string(bytes.begin(), bytes.end()), ImageValidators {},
            Bytes::Origin::Caller));
}

ImageLoader::Applier ImageLoader::applierFor(const std::shared_ptr<ImageView>& view)
{
    std::weak_ptr<ImageView> weak = view;
    return [weak](const Image& image) {
        if (auto target = weak.lock())
            target->setImage(image);
    };
}

// A view that stretches its picture needs no more pixels than it covers on the screen; one that
// places it at its own size (centred, at an edge) needs all of them.
ImageLoader::CoverReader ImageLoader::coverFor(const std::shared_ptr<ImageView>& view)
{
    std::weak_ptr<ImageView> weak = view;
    return [weak]() -> PixelCover {
        auto target = weak.lock();
        if (!target)
            return {};
        auto mode = target->contentMode();
        if (mode != ContentMode::ScaleToFill && mode != ContentMode::AspectFit && mode != ContentMode::AspectFill)
            return {};
        double scale = Screen::main().scale();
        PixelCover cover { pixels(target->bounds().width(), scale), pixels(target->bounds().height(), scale) };
        return cover.width > 0 && cover.height > 0 ? cover : PixelCover {};
    };
}

void ImageLoader::load(const std::shared_ptr<Button>& button, const std::string& url, ControlState state,
    const Image& placeholder, ImageLoadOptions options, Completion completion)
{
    KIT_ASSERT_MAIN_THREAD();
    if (!button)
        return;
    std::weak_ptr<Button> weak = button;
    auto apply = [weak, state](const Image& image) {
        if (auto target = weak.lock())
            target->setImage(image, state);
    };
    start(
        button.get(), url, placeholder, options, std::move(apply), [] { return PixelCover {}; }, std::move(completion));
}

void ImageLoader::cancel(const View& view)
{
    KIT_ASSERT_MAIN_THREAD();
    auto it = m_current.find(&view);
    if (it == m_current.end())
        return;
    auto ticket = std::move(it->second);
    m_current.erase(it);
    leave(ticket);
}

bool ImageLoader::isCurrent(const std::shared_ptr<Ticket>& ticket) const
{
    auto it = m_current.find(ticket->key);
    return it != m_current.end() && it->second == ticket;
}

std::shared_ptr<ImageLoader::Ticket> ImageLoader::begin(Key key, std::string url, const Image& placeholder,
    ImageLoadOptions options, Applier apply, CoverReader cover, Completion completion)
{
    auto ticket = std::make_shared<Ticket>(
        Ticket { key, std::move(url), std::move(apply), std::move(cover), std::move(completion), options, {}, {} });
    auto& current = m_current[key];
    auto superseded = std::exchange(current, ticket);
    if (superseded)
        leave(superseded);
    ticket->apply(placeholder);
    return ticket;
}

void ImageLoader::start(Key key, std::string url, const Image& placeholder, ImageLoadOptions options, Applier apply,
    CoverReader cover, Completion completion)
{
    auto ticket = begin(key, std::move(url), placeholder, options, std::move(apply), std::move(cover),
        std::move(completion));
    if (!HttpSafety::normalizedWebUrl(ticket->url))
        return finish(ticket, {}, false);
    if (auto cached = m_cache.memoryEntry(ticket->url, ticket->cover())) {
        show(ticket, cached->image);
        if (!options.refreshCached)
            return finish(ticket, cached->image, true);
        return join(ticket, true, cached->validators);
    }
    join(ticket, false);
}

// The ticket waits in the address's flight, which starts when it is the first.
void ImageLoader::join(const std::shared_ptr<Ticket>& ticket, bool revalidating, const ImageValidators& validators)
{
    auto& slot = m_flights[{ ticket->url, revalidating }];
    bool first = !slot;
    if (first)
        slot = std::make_shared<Flight>(ticket->url, revalidating, validators);
    std::shared_ptr<Flight> flight = slot;
    flight->tickets.push_back(ticket);
    ticket->waitingIn = flight;
    if (!first)
        return;
    if (revalidating)
        fetch(flight);
    else
        readDisk(flight);
}

bool ImageLoader::isFlying(const std::shared_ptr<Flight>& flight) const
{
    auto it = m_flights.find({ flight->url, flight->revalidating });
    return it != m_flights.end() && it->second == flight;
}

// Work on other threads holds a flight or decode only weakly: the main thread owns them, and what
// their loads hold is let go there.
void ImageLoader::readDisk(const std::shared_ptr<Flight>& flight)
{
    std::weak_ptr<Flight> weak = flight;
    DispatchQueue::global().async([this, weak, url = flight->url] {
        auto disk = ImageCache::readDisk(url);
        RunLoop::main().post([this, weak, disk = std::move(disk)]() mutable {
            auto flight = weak.lock();
            if (!flight || !isFlying(flight))
                return;
            if (!disk)
                return fetch(flight);
            deliver(flight,
                std::make_shared<const Bytes>(std::move(disk->bytes), std::move(disk->validators),
                    Bytes::Origin::Disk));
        });
    });
}

void ImageLoader::fetch(const std::shared_ptr<Flight>& flight)
{
    HttpRequest request = HttpRequest::get(flight->url);
    request.timeout = kTimeout;
    request.acceptance.maximumStatus = kNotModified;
    if (!flight->validators.etag.empty())
        request.headers.set("If-None-Match", flight->validators.etag);
    if (!flight->validators.lastModified.empty())
        request.headers.set("If-Modified-Since", flight->validators.lastModified);
    std::weak_ptr<Flight> weak = flight;
    flight->cancel = m_fetch(std::move(request), [this, weak](const HttpResult& result) {
        if (auto flight = weak.lock(); flight && isFlying(flight))
            received(flight, result);
    });
}

void ImageLoader::received(const std::shared_ptr<Flight>& flight, const HttpResult& result)
{
    const HttpResponse& response = result.response;
    bool notModified = result.succeeded() && response.status == kNotModified;
    if (!notModified && result.succeeded() && response.status >= 200 && response.status <= 299) {
        ImageValidators validators { response.headers.value("ETag").value_or(""),
            response.headers.value("Last-Modified").value_or("") };
        if (flight->revalidating)
            m_cache.forgetInMemory(flight->url);
        return deliver(flight,
            std::make_shared<const Bytes>(response.body, std::move(validators), Bytes::Origin::Network));
    }
    m_flights.erase({ flight->url, flight->revalidating });
    // Not modified: each load keeps the cached picture it shows (a load with none has failed).
    for (auto& ticket : flight->takeTickets())
        finish(ticket, notModified ? ticket->showing : Image {}, notModified && !ticket->showing.isEmpty());
}

void ImageLoader::deliver(const std::shared_ptr<Flight>& flight, const std::shared_ptr<const Bytes>& bytes)
{
    m_flights.erase({ flight->url, flight->revalidating });
    for (auto& ticket : flight->takeTickets())
        if (isCurrent(ticket))
            decodeFor(ticket, bytes);
}

// The view's size is read now that the bytes are here: it has had its layout by then.
void ImageLoader::decodeFor(const std::shared_ptr<Ticket>& ticket, const std::shared_ptr<const Bytes>& bytes)
{
    PixelCover cover = ticket->cover();
    if (auto cached = m_cache.memoryEntry(ticket->url, cover)) {
        show(ticket, cached->image);
        return shown(ticket, cached->image, bytes);
    }
    DecodeKey key { ticket->url, cover.width, cover.height, bytes.get() };
    auto& slot = m_decodes[key];
    bool first = !slot;
    if (first) {
        slot = std::make_shared<Decode>();
        slot->key = key;
        slot->cover = cover;
        slot->bytes = bytes;
    }
    std::shared_ptr<Decode> decode = slot;
    decode->tickets.push_back(ticket);
    ticket->waitingIn = decode;
    if (!first)
        return;
    std::weak_ptr<Decode> weak = decode;
    DispatchQueue::global().async([this, weak, wanted = decode->wanted, bytes, cover, url = ticket->url] {
        Image image;
        if (*wanted) {
            auto data = std::span(reinterpret_cast<const std::uint8_t*>(bytes->data.data()), bytes->data.size());
            image = Image::fromData(data, cover.width, cover.height);
        }
        if (!image.isEmpty() && bytes->origin == Bytes::Origin::Network && !bytes->stored.test_and_set())
            ImageCache::writeDisk(url, { bytes->data, bytes->validators });
        RunLoop::main().post([this, weak, image] {
            if (auto decode = weak.lock())
                decoded(decode, image);
        });
    });
}

void ImageLoader::decoded(const std::shared_ptr<Decode>& decode, const Image& image)
{
    auto it = m_decodes.find(decode->key);
    if (it == m_decodes.end() || it->second != decode)
        return;
    m_decodes.erase(it);
    auto tickets = decode->takeTickets();
    if (image.isEmpty()) {
        // A cached file that is no picture is asked for again; other bytes have failed.
        for (auto& ticket : tickets) {
            if (decode->bytes->origin == Bytes::Origin::Disk && isCurrent(ticket))
                join(ticket, true);
            else
                finish(ticket, {}, false);
        }
        return;
    }
    m_cache.storeInMemory(std::get<0>(decode->key), decode->cover, { image, decode->bytes->validators });
    for (auto& ticket : tickets) {
        show(ticket, image);
        shown(ticket, image, decode->bytes);
    }
}

// A picture from the disk is asked for again when the load wants it fresh.
void ImageLoader::shown(const std::shared_ptr<Ticket>& ticket, const Image& image,
    const std::shared_ptr<const Bytes>& bytes)
{
    if (bytes->origin == Bytes::Origin::Disk && ticket->options.refreshCached)
        return join(ticket, true, bytes->validators);
    finish(ticket, image, true);
}

// The ticket stops waiting; work that nobody waits for any more is dropped, a request cancelled.
void ImageLoader::leave(const std::shared_ptr<Ticket>& ticket)
{
    auto waiting = ticket->waitingIn.lock();
    ticket->waitingIn.reset();
    if (!waiting)
        return;
    std::erase(waiting->tickets, ticket);
    if (!waiting->tickets.empty())
        return;
    if (auto flight = std::dynamic_pointer_cast<Flight>(waiting); flight && isFlying(flight)) {
        m_flights.erase({ flight->url, flight->revalidating });
        if (flight->cancel)
            flight->cancel();
    } else if (auto decode = std::dynamic_pointer_cast<Decode>(waiting)) {
        *decode->wanted = false;
        if (auto it = m_decodes.find(decode->key); it != m_decodes.end() && it->second == decode)
            m_decodes.erase(it);
    }
}

void ImageLoader::show(const std::shared_ptr<Ticket>& ticket, const Image& image)
{
    if (!isCurrent(ticket))
        return;
    ticket->showing = image;
    ticket->apply(image);
}

void ImageLoader::finish(const std::shared_ptr<Ticket>& ticket, const Image& image, bool succeeded)
{
    if (!isCurrent(ticket))
        return;
    m_current.erase(ticket->key);
    if (ticket->completion)
        ticket->completion(image, succeeded);
}

} // namespace kit
