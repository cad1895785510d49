// The render pipeline: every frame of the clip through the module, a fixed
// number of frames in flight on a pool of threads, handed on in frame order
// to what writes them. A frame drawn under the same cache key as an earlier
// one is the same picture: it is marked as a repeat of it, so that what
// writes it can reuse the work already done.
#ifndef TESSALY_PIPELINE_RENDER_PIPELINE_H
#define TESSALY_PIPELINE_RENDER_PIPELINE_H

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/pixhold/pixhold.h"
#include "tessaly/cache/frame_cache_suites.h"
#include "tessaly/units/picture_scan.h"
#include "tessaly/units/units.h"
#include "tessaly/session/importer.h"

namespace tessaly {

// What becomes of the rendered frames.
class FrameSink {
 public:
  // Per frame in flight: work done on any thread, many frames at once.
  class Work {
   public:
    virtual ~Work() = default;
    virtual void Prepare(Frix frame) = 0;
  };

  virtual ~FrameSink() = default;
  virtual std::unique_ptr<Work> NewWork() = 0;
  // What the work of one frame in flight holds beside its frame buffer, in bytes.
  virtual std::uint64_t BytesBesideFrame() const { return 0; }
  // True when a repeated frame needs no Prepare.
  virtual bool ReusesRepeats() const = 0;
  // True when Prepare spreads a frame's work over the render threads, so
  // that threads beyond the frames in flight have work too.
  virtual bool SpreadsFrameWork() const { return false; }
  // True when Accept hands each frame to an encoder that codes in frame
  // order on threads of its own, which then do most of the render's work.
  virtual bool CodesInOrder() const { return false; }
  // One frame at a time, in frame order. original is the first frame with
  // the same pixels (index itself for a new one); Prepare has run unless the
  // frame is a repeat that ReusesRepeats skips.
  virtual void Accept(std::int64_t index, std::int64_t original, Frix frame, Work& work) = 0;
};

struct RenderJob {
  const Importer& importer;
  const SettingsBytes& settings;
  FrameSize size;
  PixelAspect aspect;
  FrameRate rate;
  std::int64_t frameCount;
  unsigned threads;  // at least 1; more than the cores are not used
  // Every thread asked for (up to the cores), each with a frame in flight,
  // however few frames the memory bound or the clip's work would otherwise
  // allow: for a benchmark, whose frames are let go as soon as drawn.
  bool everyThreadAsked = false;
  // Told on the render thread as soon as the module has drawn a frame: how
  // long it took and what it did through the cache.
  std::function<void(std::int64_t index, double seconds, const CacheCallTrace& trace)> drawn = {};
  // Interlaced: each frame woven from the pictures of its two fields' instants.
  FieldOrder fields = FieldOrder::kProgressive;
};

struct RenderOutcome {
  std::int64_t framesDone = 0;
  std::int64_t repeats = 0;
  unsigned threads = 0;  // render threads used
  bool stopped = false;  // stop was raised before the last frame
};

// Renders frames 0 to frameCount − 1 into sink. Stops taking new frames
// once stop is raised; progress hears of each frame accepted. Throws what a
// stage threw: std::runtime_error when the module or the sink fails.
// The threads a render runs on when nobody says: one for each CPU the process may use.
unsigned EveryCore();

RenderOutcome RenderFrames(const RenderJob& job, FrameSink& sink, const std::atomic<bool>& stop,
                           const std::function<void(std::int64_t done)>& progress);

}  // namespace tessaly

#endif
