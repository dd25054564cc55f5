/*
 * Derives the parameter-free, lower-case MIME type and the charset from the response's
 * Content-Type header.
 */
#include "kit/net/HttpResponse.h"

#include "kit/base/Text.h"

#include <algorithm>
#include <cctype>

namespace kit {

std::string HttpResponse::mimeType() const
{
    auto type = contentType();
    // Cuts at the first ";", or keeps everything when there is none: " Text/HTML ; charset=UTF-8"
    // becomes " Text/HTML ", which is then trimmed and lower-cased to "text/html".
    type.erase(std::min(type.find(';'), type.size()));
    auto isBlank = [](unsigned char c) { return std::isspace(c) != 0; };
    type.erase(type.begin(), std::find_if_not(type.begin(), type.end(), isBlank));
    type.erase(std::find_if_not(type.rbegin(), type.rend(), isBlank).base(), type.end());
    std::transform(type.begin(), type.end(), type.begin(),
        [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return type;
}

std::string HttpResponse::charset() const
{
    return Text::charsetFromContentType(contentType());
}

} // namespace kit
