#pragma once

#include "kit/base/Value.h"
#include "kit/ui/Image.h"
#include "kit/ui/ImageView.h"

#include <memory>
#include <optional>
#include <string>

// Pictures given by the server as full addresses or as paths on the web server.
namespace UIImageViewKSB {

// The address a picture text names: a text beginning "http" as it is, any other text appended
// directly to the web base URL (server paths begin with a slash). Nothing for a value that is
// not a text or has 4 UTF-16 units or fewer.
std::optional<std::string> pictureURL(const kit::Value& text);

// Loads the picture into the view through the image loader, showing the placeholder until it
// arrives (and keeping it when the picture cannot be had). A newer load into the same view
// supersedes this one. A text that names no picture leaves the view's image as it is, placeholder
// not applied, but still cancels the view's pending load, so no older picture lands later.
void setKsbImageWithURL(const std::shared_ptr<kit::ImageView>& view, const kit::Value& text,
    const kit::Image& placeholder);

} // namespace UIImageViewKSB
