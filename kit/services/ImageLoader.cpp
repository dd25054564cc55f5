#include "kit/services/ImageLoader.h"

#include "kit/base/DispatchQueue.h"
#include "kit/base/MainThread.h"
#include "kit/base/Md5.h"
#include "kit/base/RunLoop.h"
#include "kit/net/HttpClient.h"
#include "kit/net/HttpSafety.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"

#include <span>

namespace kit {

namespace {

constexpr long kNotModified = 304;
// The memory cache's key of a picture given as bytes: no web address starts so, and a load by
// such an address is refused before the cache is asked.
constexpr std::string_view kBytesKeyPrefix = "bytes:md5:";

ImageLoader::Fetch networkFetch()
{
    return [](HttpRequest request, std::function<void(const HttpResult&)> completion) {
        HttpClient().send(std::move(request), std::move(completion));
    };
}

Image decode(const std::string& bytes)
{
    return Image::fromData(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

} // namespace

// The loader lives as long as the process, so the work it sends to other threads may refer to
// it.
ImageLoader& ImageLoader::shared()
{
    KIT_ASSERT_MAIN_THREAD();
    static auto* loader = new ImageLoader;
    return *loader;
}

ImageLoader::ImageLoader()
    : m_fetch(networkFetch())
{
}

void ImageLoader::setFetch(Fetch fetch)
{
    m_fetch = fetch ? std::move(fetch) : networkFetch();
}

void ImageLoader::reset()
{
    m_current.clear();
    m_cache.clearMemory();
    setFetch({});
}

void ImageLoader::load(const std::shared_ptr<ImageView>& view, const std::string& url, const Image& placeholder,
    ImageLoadOptions options, Completion completion)
{
    if (!view)
        return;
    start(view.get(), url, placeholder, options, applierFor(view), std::move(completion));
}

void ImageLoader::loadData(const std::shared_ptr<ImageView>& view, Data bytes, const Image& placeholder,
    Completion completion)
{
    if (!view)
        return;
    std::string key = bytes.empty() ? std::string() : std::string(kBytesKeyPrefix) + Md5::hexOfBytes(bytes);
    auto ticket = begin(view.get(), std::move(key), placeholder, {}, applierFor(view), std::move(completion));
    if (bytes.empty())
        return finish(view.get(), ticket, {}, false);
    if (auto cached = m_cache.memoryEntry(ticket->url)) {
        show(view.get(), ticket, cached->image);
        return finish(view.get(), ticket, cached->image, true);
    }
    decodeBytes(view.get(), std::move(ticket), std::move(bytes));
}

std::function<void(const Image&)> ImageLoader::applierFor(const std::shared_ptr<ImageView>& view)
{
    std::weak_ptr<ImageView> weak = view;
    return [weak](const Image& image) {
        if (auto target = weak.lock())
            target->setImage(image);
    };
}

void ImageLoader::load(const std::shared_ptr<Button>& button, const std::string& url, ControlState state,
    const Image& placeholder, ImageLoadOptions options, Completion completion)
{
    if (!button)
        return;
    std::weak_ptr<Button> weak = button;
    auto apply = [weak, state](const Image& image) {
        if (auto target = weak.lock())
            target->setImage(image, state);
    };
    start(button.get(), url, placeholder, options, std::move(apply), std::move(completion));
}

void ImageLoader::cancel(const View& view)
{
    m_current.erase(&view);
}

bool ImageLoader::isCurrent(Key key, const std::shared_ptr<Ticket>& ticket) const
{
    auto it = m_current.find(key);
    return it != m_current.end() && it->second == ticket;
}

std::shared_ptr<ImageLoader::Ticket> ImageLoader::begin(Key key, std::string url, const Image& placeholder,
    ImageLoadOptions options, std::function<void(const Image&)> apply, Completion completion)
{
    auto ticket = std::make_shared<Ticket>(Ticket { std::move(url), std::move(apply), std::move(completion), options });
    m_current[key] = ticket;
    ticket->apply(placeholder);
    return ticket;
}

void ImageLoader::start(Key key, std::string url, const Image& placeholder, ImageLoadOptions options,
    std::function<void(const Image&)> apply, Completion completion)
{
    auto ticket = begin(key, std::move(url), placeholder, options, std::move(apply), std::move(completion));
    if (!HttpSafety::normalizedWebUrl(ticket->url))
        return finish(key, ticket, {}, false);
    if (auto cached = m_cache.memoryEntry(ticket->url)) {
        show(key, ticket, cached->image);
        if (!options.refreshCached)
            return finish(key, ticket, cached->image, true);
        return fetch(key, ticket, cached->validators);
    }
    readDisk(key, ticket);
}

// A ticket travels on from the worker into the main-thread post rather than being copied, so what
// its completion holds is let go on the main thread.
void ImageLoader::readDisk(Key key, std::shared_ptr<Ticket> ticket)
{
    DispatchQueue::global().async([this, key, ticket = std::move(ticket)]() mutable {
        auto disk = ImageCache::readDisk(ticket->url);
        Image image = disk ? decode(disk->bytes) : Image {};
        ImageValidators validators = disk ? disk->validators : ImageValidators {};
        RunLoop::main().post([this, key, ticket = std::move(ticket), image, validators] {
            if (image.isEmpty())
                return fetch(key, ticket, {});
            m_cache.storeInMemory(ticket->url, { image, validators });
            show(key, ticket, image);
            if (ticket->options.refreshCached)
                return fetch(key, ticket, validators);
            finish(key, ticket, image, true);
        });
    });
}

void ImageLoader::fetch(Key key, std::shared_ptr<Ticket> ticket, const ImageValidators& validators)
{
    HttpRequest request = HttpRequest::get(ticket->url);
    request.timeout = kTimeout;
    request.acceptance.maximumStatus = kNotModified;
    if (!validators.etag.empty())
        request.headers.set("If-None-Match", validators.etag);
    if (!validators.lastModified.empty())
        request.headers.set("If-Modified-Since", validators.lastModified);
    m_fetch(std::move(request), [this, key, ticket](const HttpResult& result) { received(key, ticket, result); });
}

void ImageLoader::received(Key key, std::shared_ptr<Ticket> ticket, const HttpResult& result)
{
    const HttpResponse& response = result.response;
    if (result.succeeded() && response.status == kNotModified) {
        auto cached = m_cache.memoryEntry(ticket->url);
        return finish(key, ticket, cached ? cached->image : Image {}, cached.has_value());
    }
    if (!result.succeeded() || response.status < 200 || response.status > 299)
        return finish(key, ticket, {}, false);
    ImageCache::DiskEntry entry { response.body,
        { response.headers.value("ETag").value_or(""), response.headers.value("Last-Modified").value_or("") } };
    DispatchQueue::global().async([this, key, ticket = std::move(ticket), entry = std::move(entry)]() mutable {
        Image image = decode(entry.bytes);
        if (!image.isEmpty())
            ImageCache::writeDisk(ticket->url, entry);
        RunLoop::main().post([this, key, ticket = std::move(ticket), image, validators = entry.validators] {
            if (image.isEmpty())
                return finish(key, ticket, {}, false);
            m_cache.storeInMemory(ticket->url, { image, validators });
            show(key, ticket, image);
            finish(key, ticket, image, true);
        });
    });
}

void ImageLoader::decodeBytes(Key key, std::shared_ptr<Ticket> ticket, Data bytes)
{
    DispatchQueue::global().async([this, key, ticket = std::move(ticket), bytes = std::move(bytes)]() mutable {
        Image image = Image::fromData(bytes);
        RunLoop::main().post([this, key, ticket = std::move(ticket), image] {
            if (image.isEmpty())
                return finish(key, ticket, {}, false);
            m_cache.storeInMemory(ticket->url, { image, {} });
            show(key, ticket, image);
            finish(key, ticket, image, true);
        });
    });
}

void ImageLoader::show(Key key, const std::shared_ptr<Ticket>& ticket, const Image& image)
{
    if (isCurrent(key, ticket))
        ticket->apply(image);
}

void ImageLoader::finish(Key key, const std::shared_ptr<Ticket>& ticket, const Image& image, bool succeeded)
{
    if (!isCurrent(key, ticket))
        return;
    m_current.erase(key);
    if (ticket->completion)
        ticket->completion(image, succeeded);
}

} // namespace kit
