/*
 * Builds the text of an ffconcat script from a source's segments: each path is opened as a `file:`
 * URL under the source's protocol and format whitelists and the caller's interrupt, its duration
 * is read, and a `file` line plus, when known, a `duration` line is appended. One segment that
 * fails to open fails the whole script.
 */
#include "kit/media/SegmentList.h"

#include <cstdio>

namespace kit {

std::optional<std::string> SegmentList::concatScript(const MediaSource& source, const AVIOInterruptCB& interrupt)
{
    std::string script = "ffconcat version 1.0\n";
    for (const auto& path : source.segments()) {
        std::string url = "file:" + path.string();
        auto duration = probeDuration(source, url, interrupt);
        if (!duration)
            return std::nullopt;
        script += "file " + quoted(url) + "\n";
        if (*duration > 0) {
            char line[64];
            // Six decimals keep microsecond precision, as AV_TIME_BASE gives: 12500000 becomes
            // "duration 12.500000".
            std::snprintf(line, sizeof line, "duration %.6f\n", *duration);
            script += line;
        }
    }
    return script;
}

std::optional<double> SegmentList::probeDuration(const MediaSource& source, const std::string& url,
    const AVIOInterruptCB& interrupt)
{
    AVFormatContext* context = avformat_alloc_context();
    if (!context)
        return std::nullopt;
    context->interrupt_callback = interrupt;
    AVDictionary* options = nullptr;
    av_dict_set(&options, "protocol_whitelist", source.protocolWhitelist(), 0);
    av_dict_set(&options, "format_whitelist", source.formatWhitelist(), 0);
    int status = avformat_open_input(&context, url.c_str(), nullptr, &options);
    av_dict_free(&options);
    if (status < 0)
        return std::nullopt;
    // Reading stream info costs decoding packets, so it runs only when the header gave no
    // duration.
    if (context->duration == AV_NOPTS_VALUE)
        avformat_find_stream_info(context, nullptr);
    double duration = context->duration > 0 ? static_cast<double>(context->duration) / AV_TIME_BASE : 0;
    avformat_close_input(&context);
    return duration;
}

// ffconcat quoting: inside single quotes, a quote is written as '\''.
std::string SegmentList::quoted(const std::string& text)
{
    std::string result = "'";
    for (char c : text) {
        // For example, it's becomes 'it'\''s'.
        if (c == '\'')
            result += "'\\''";
        else
            result += c;
    }
    return result + "'";
}

} // namespace kit
