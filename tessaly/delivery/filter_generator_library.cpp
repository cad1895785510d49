// The library (libtessaly_filter_generator.so) that holds libavfilter for
// the commands that make a master's parts.
#include "tessaly/delivery/filter_generator.h"

extern "C" {
#include <libavfilter/avfilter.h>
#include <libavfilter/buffersink.h>
#include <libavutil/error.h>
}

#include <memory>
#include <stdexcept>
#include <string>

namespace tessaly::delivery {
namespace {

// A result of zero or more counts as success, as FFmpeg's calls return; a negative one becomes an
// exception with FFmpeg's own words after what.
void Check(int result, const std::string& what) {
  if (result >= 0) return;
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(result, text, sizeof text);
  throw std::runtime_error(what + ": " + text);
}

// Freeing the graph frees its filter contexts too, so sink_ is a borrowed pointer, good for as
// long as graph_ lives.
struct GraphFree {
  void operator()(AVFilterGraph* graph) const { avfilter_graph_free(&graph); }
};
using Graph = std::unique_ptr<AVFilterGraph, GraphFree>;

class LibavfilterGenerator final : public FilterGenerator {
 public:
  LibavfilterGenerator(const std::string& description, bool sound) : graph_(avfilter_graph_alloc()) {
    if (!graph_) throw std::runtime_error("out of memory for a filter graph");
    // Set before the parse, since FFmpeg wants the thread count before filters join the graph.
    graph_->nb_threads = 1;
    AVFilterInOut* outputs = nullptr;
    AVFilterInOut* inputs = nullptr;
    const char* sinkName = sound ? "abuffersink" : "buffersink";
    // The sink is one more link of the chain: a description "smptebars=size=720x480" becomes
    // "smptebars=size=720x480,buffersink".
    const std::string whole = description + "," + sinkName;
    const int parsed = avfilter_graph_parse2(graph_.get(), whole.c_str(), &inputs, &outputs);
    // Pads left open come back as lists that the caller owns; both are freed before the check,
    // which may throw.
    avfilter_inout_free(&inputs);
    avfilter_inout_free(&outputs);
    Check(parsed, "cannot set up " + description);
    Check(avfilter_graph_config(graph_.get(), nullptr), "cannot set up " + description);
    // Looked up by the filter's type, as the parser gives the instances names of its own.
    for (unsigned i = 0; i < graph_->nb_filters; ++i)
      if (std::string(graph_->filters[i]->filter->name) == sinkName) sink_ = graph_->filters[i];
    if (sink_ == nullptr) throw std::runtime_error("no sink in " + description);
  }

  AVFrame* Next() override {
    AVFrame* frame = av_frame_alloc();
    if (frame == nullptr) throw std::runtime_error("out of memory for a frame");
    const int result = av_buffersink_get_frame(sink_, frame);
    // Freed before the result is examined, because both the end and an error leave without the
    // frame.
    if (result < 0) av_frame_free(&frame);
    if (result == AVERROR_EOF) return nullptr;
    Check(result, "cannot generate");
    return frame;
  }

 private:
  Graph graph_;
  AVFilterContext* sink_ = nullptr;
};

}  // namespace
}  // namespace tessaly::delivery

extern "C" __attribute__((visibility("default"))) tessaly::delivery::FilterGenerator* tessaly_filter_generator(
    const char* description, bool sound) {
  return new tessaly::delivery::LibavfilterGenerator(description, sound);
}
