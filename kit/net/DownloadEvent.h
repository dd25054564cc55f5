#pragma once

#include "kit/net/HttpError.h"
#include "kit/net/HttpHeaders.h"

#include <cstdint>
#include <optional>

namespace kit {

// What a download job tells its downloader, carried from the worker thread to the main thread.
struct DownloadEvent {
    enum class Kind { ResponseHeaders, BytesReceived, Finished, Failed };

    Kind kind { Kind::Failed };
    HttpHeaders headers;             // ResponseHeaders
    std::int64_t totalBytes { -1 };  // ResponseHeaders: the whole file's size, -1 when unknown
    std::int64_t resumedBytes { 0 }; // ResponseHeaders: bytes already on disk that the response goes on from
    std::int64_t bytes { 0 };        // BytesReceived
    std::optional<HttpError> error;  // Failed

    static DownloadEvent responseHeaders(HttpHeaders headers, std::int64_t totalBytes, std::int64_t resumedBytes)
    {
        DownloadEvent event;
        event.kind = Kind::ResponseHeaders;
        event.headers = std::move(headers);
        event.totalBytes = totalBytes;
        event.resumedBytes = resumedBytes;
        return event;
    }
    static DownloadEvent bytesReceived(std::int64_t bytes)
    {
        DownloadEvent event;
        event.kind = Kind::BytesReceived;
        event.bytes = bytes;
        return event;
    }
    static DownloadEvent finished()
    {
        DownloadEvent event;
        event.kind = Kind::Finished;
        return event;
    }
    static DownloadEvent failed(HttpError error)
    {
        DownloadEvent event;
        event.error = std::move(error);
        return event;
    }
};

} // namespace kit
