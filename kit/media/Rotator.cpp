#include "kit/media/Rotator.h"

extern "C" {
#include <libavfilter/avfilter.h>
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
}

#include <algorithm>
#include <string>

namespace kit {

namespace {

// One open end of the chain the filters' description is parsed between (owned by the caller).
AVFilterInOut* endOfChain(const char* name, AVFilterContext* filter)
{
    AVFilterInOut* end = avfilter_inout_alloc();
    if (!end)
        return nullptr;
    end->name = av_strdup(name);
    end->filter_ctx = filter;
    end->pad_idx = 0;
    end->next = nullptr;
    if (!end->name)
        avfilter_inout_free(&end);
    return end;
}

} // namespace

bool Rotator::Input::operator==(const Input& other) const
{
    return width == other.width && height == other.height && format == other.format
        && av_cmp_q(sampleAspectRatio, other.sampleAspectRatio) == 0;
}

Rotator::Rotator(Orientation orientation)
    : m_orientation(orientation)
{
}

Rotator::~Rotator()
{
    freeGraph();
}

void Rotator::freeGraph()
{
    avfilter_graph_free(&m_graph);
    m_source = nullptr;
    m_sink = nullptr;
}

ffmpeg::FramePtr Rotator::rotate(AVFrame& picture)
{
    if (m_orientation.isUpright())
        return nullptr;
    Input input { picture.width, picture.height, picture.format, picture.sample_aspect_ratio };
    if (!(input == m_input)) {
        m_input = input;
        if (!configure(input))
            freeGraph();
    }
    if (!m_graph)
        return nullptr;
    auto turned = ffmpeg::makeFrame();
    if (!turned || av_buffersrc_add_frame_flags(m_source, &picture, AV_BUFFERSRC_FLAG_KEEP_REF) < 0
        || av_buffersink_get_frame(m_sink, turned.get()) < 0)
        return nullptr;
    return turned;
}

// buffer → the orientation's filters → buffersink, on one thread: the decoder's frame threads
// already share the cores, and turning a picture costs little beside decoding it.
bool Rotator::configure(const Input& input)
{
    freeGraph();
    m_graph = avfilter_graph_alloc();
    if (!m_graph)
        return false;
    m_graph->nb_threads = 1;
    std::string arguments = "video_size=" + std::to_string(input.width) + "x" + std::to_string(input.height)
        + ":pix_fmt=" + std::to_string(input.format) + ":time_base=1/1:pixel_aspect="
        + std::to_string(input.sampleAspectRatio.num) + "/" + std::to_string(std::max(input.sampleAspectRatio.den, 1));
    if (avfilter_graph_create_filter(&m_source, avfilter_get_by_name("buffer"), "in", arguments.c_str(), nullptr,
            m_graph)
            < 0
        || avfilter_graph_create_filter(&m_sink, avfilter_get_by_name("buffersink"), "out", nullptr, nullptr, m_graph)
            < 0)
        return false;
    // Parsed between them: the chain's open output is the source's, its open input the sink's.
    AVFilterInOut* outputs = endOfChain("in", m_source);
    AVFilterInOut* inputs = endOfChain("out", m_sink);
    int parsed = outputs && inputs
        ? avfilter_graph_parse_ptr(m_graph, m_orientation.filters(), &inputs, &outputs, nullptr)
        : AVERROR(ENOMEM);
    avfilter_inout_free(&inputs);
    avfilter_inout_free(&outputs);
    return parsed >= 0 && avfilter_graph_config(m_graph, nullptr) >= 0;
}

} // namespace kit
