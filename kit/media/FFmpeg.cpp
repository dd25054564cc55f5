/*
 * Turns FFmpeg error codes into text and sets FFmpeg up once per process.
 */
#include "kit/media/FFmpeg.h"

#include <mutex>

namespace kit::ffmpeg {

std::string errorText(int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] {};
    av_strerror(code, text, sizeof text);
    return text;
}

void initialize()
{
    // call_once runs the set-up a single time, however many players call it or from which threads.
    static std::once_flag once;
    std::call_once(once, [] {
        av_log_set_level(AV_LOG_QUIET);
        avformat_network_init();
    });
}

} // namespace kit::ffmpeg
