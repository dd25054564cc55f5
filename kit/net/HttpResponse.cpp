#include "kit/net/HttpResponse.h"

#include "kit/net/MediaType.h"

namespace kit {

std::string HttpResponse::mimeType() const
{
    return MediaType::parse(contentType()).mimeType();
}

std::string HttpResponse::charset() const
{
    return MediaType::parse(contentType()).charset();
}

} // namespace kit
