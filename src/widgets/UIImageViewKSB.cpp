/*
 * Turns a server's picture text into an address and loads it into an image view through the shared
 * image loader.
 */
#include "src/widgets/UIImageViewKSB.h"

#include "kit/base/Settings.h"
#include "kit/base/Text.h"
#include "kit/services/ImageLoader.h"

namespace UIImageViewKSB {

namespace {

constexpr std::size_t kShortestPicture = 5;

} // namespace

std::optional<std::string> pictureURL(const kit::Value& text)
{
    auto picture = text.asString();
    // Counted in UTF-16 units, not bytes: "图片.png" is 6 units (10 UTF-8 bytes), enough; anything
    // under 5 names no picture.
    if (!picture || kit::Text::utf16Length(*picture) < kShortestPicture)
        return std::nullopt;
    // Any text starting "http", "https" included, is taken as a full address.
    if (picture->starts_with("http"))
        return *picture;
    return kit::Settings::shared().webBaseUrl() + *picture;
}

void setKsbImageWithURL(const std::shared_ptr<kit::ImageView>& view, const kit::Value& text,
    const kit::Image& placeholder)
{
    if (!view)
        return;
    auto& loader = kit::ImageLoader::shared();
    if (auto url = pictureURL(text))
        loader.load(view, *url, placeholder);
    else
        loader.cancel(*view);
}

} // namespace UIImageViewKSB
