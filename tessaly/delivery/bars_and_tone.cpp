#include "tessaly/delivery/bars_and_tone.h"

extern "C" {
#include <libavfilter/avfilter.h>
#include <libavfilter/buffersink.h>
#include <libavutil/pixdesc.h>
}

#include <cmath>
#include <memory>
#include <string>

#include "tessaly/media/picture_converter.h"

namespace tessaly::delivery {
namespace {

struct GraphFree {
  void operator()(AVFilterGraph* graph) const { avfilter_graph_free(&graph); }
};
using Graph = std::unique_ptr<AVFilterGraph, GraphFree>;

// Which generator draws the bars of a picture height.
struct BarsRow {
  int height;
  const char* generator;
};
// clang-format off
constexpr BarsRow kBarsByHeight[] = {
    {480, "smptebars"},
    {486, "smptebars"},
    {576, "pal75bars"},
};
// clang-format on
constexpr const char* kHdBars = "smptehdbars";

// A graph from a generator's description to a sink, the one frame or the
// samples it gives pulled from it.
class Generator {
 public:
  Generator(const std::string& description, bool sound) : graph_(avfilter_graph_alloc()) {
    if (!graph_) throw std::runtime_error("out of memory for a filter graph");
    // One thread: the bars' bytes do not depend on how many a machine has.
    graph_->nb_threads = 1;
    AVFilterInOut* outputs = nullptr;
    AVFilterInOut* inputs = nullptr;
    const char* sinkName = sound ? "abuffersink" : "buffersink";
    const std::string whole = description + "," + sinkName;
    media::CheckAv(avfilter_graph_parse2(graph_.get(), whole.c_str(), &inputs, &outputs), "cannot set up " + description);
    avfilter_inout_free(&inputs);
    avfilter_inout_free(&outputs);
    media::CheckAv(avfilter_graph_config(graph_.get(), nullptr), "cannot set up " + description);
    for (unsigned i = 0; i < graph_->nb_filters; ++i)
      if (std::string(graph_->filters[i]->filter->name) == sinkName) sink_ = graph_->filters[i];
    if (sink_ == nullptr) throw std::runtime_error("no sink in " + description);
  }
  // The next frame, or nothing at the end.
  media::FramePtr Next() {
    media::FramePtr frame(av_frame_alloc());
    if (!frame) throw std::runtime_error("out of memory for a frame");
    const int result = av_buffersink_get_frame(sink_, frame.get());
    if (result == AVERROR_EOF) return {};
    media::CheckAv(result, "cannot generate");
    return frame;
  }

 private:
  Graph graph_;
  AVFilterContext* sink_ = nullptr;
};

}  // namespace

const char* BarsGenerator(FrameSize size) {
  for (const BarsRow& row : kBarsByHeight)
    if (size.height == row.height) return row.generator;
  return kHdBars;
}

Result<media::FramePtr> BarsPicture(FrameSize size, FrameRate rate, PixelAspect aspect, AVPixelFormat format,
                                    const ColourTags& tags) {
  const AVRational sar = RationalOf(aspect);
  const std::string description = std::string(BarsGenerator(size)) + "=size=" + std::to_string(size.width) + "x" +
                                  std::to_string(size.height) + ":rate=" + std::to_string(rate.timeScale) + "/" +
                                  std::to_string(rate.frameDuration) + ":sar=" + std::to_string(sar.num) + "/" +
                                  std::to_string(sar.den) + ",format=" + av_get_pix_fmt_name(format);
  try {
    Generator bars(description, false);
    media::FramePtr picture = bars.Next();
    if (!picture) return Failure{"no bars from " + description};
    TagPicture(picture.get(), tags, sar);
    return picture;
  } catch (const std::runtime_error& error) {
    return Failure{error.what()};
  }
}

Result<std::vector<float>> Tone(int sampleRate, std::int64_t count, double level) {
  std::vector<float> samples;
  if (count <= 0) return samples;
  const double peak = std::pow(10.0, level / 20.0);
  char expression[64];
  std::snprintf(expression, sizeof expression, "%.17g*sin(2*PI*1000*t)", peak);
  const std::string description = std::string("aevalsrc=exprs='") + expression + "':sample_rate=" +
                                  std::to_string(sampleRate) + ":nb_samples=4800,aformat=sample_fmts=flt:channel_layouts=mono";
  try {
    Generator tone(description, true);
    samples.reserve(static_cast<std::size_t>(count));
    while (static_cast<std::int64_t>(samples.size()) < count) {
      media::FramePtr frame = tone.Next();
      if (!frame) break;
      const auto* data = reinterpret_cast<const float*>(frame->data[0]);
      samples.insert(samples.end(), data, data + frame->nb_samples);
    }
  } catch (const std::runtime_error& error) {
    return Failure{error.what()};
  }
  samples.resize(static_cast<std::size_t>(count), 0.0f);
  return samples;
}

}  // namespace tessaly::delivery
