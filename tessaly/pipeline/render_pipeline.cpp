#include "tessaly/pipeline/render_pipeline.h"

#include <oneapi/tbb/task_group.h>
#include <oneapi/tbb/parallel_pipeline.h>
#include <oneapi/tbb/task_arena.h>

#include <algorithm>
#include <chrono>
#include <exception>
#include <mutex>
#include <string>
#include <unordered_map>
#include <system_error>
#include <thread>
#include <stdexcept>
#include <vector>

#include "tessaly/pipeline/field_weave.h"
#include "tessaly/pipeline/usable_cpus.h"
#include "tessaly/session/frame_buffer.h"

namespace tessaly {
namespace {

// Enough frames in flight to keep every thread busy while one waits on the
// writer, few enough to bound memory at large sizes: at 3840 x 2160 the
// frames of 15 threads and 2 more would be 560 MB on top of the cache, and
// a frame in flight is its buffer and what the sink's work on it holds.
constexpr unsigned kFramesInFlightBeyondThreads = 2;
constexpr std::uint64_t kFramesInFlightBytes = std::uint64_t{96} << 20;
// Four, whatever their size: at 3840 x 2160 fewer left the picture encoders
// waiting for frames to be drawn. An encoder in frame order (x264) is fed
// by two, one drawn while the other is coded; a frame of 3840 x 2160 in
// flight holds 46 MB, and a third made the render 5.3 s against 5.5 s but
// 1000 MiB against 942 MiB, too near the 1 GiB bound.
constexpr unsigned kFewestFramesInFlight = 4;
constexpr unsigned kFewestFramesInFlightInOrder = 2;
// An encoder in frame order does most of the work on threads of its own
// (x264 over half the CPU time at 1280 x 720, seven tenths at 3840 x
// 2160): three render threads keep it fed, and more took cores from it,
// spinning for work while every frame in flight waited for the encoder. On
// 7 cores, 1280 x 720 took 0.89, 0.81, 0.82 s on 1, 2, 3 threads, and a
// fourth made it 3 % slower; 1920 x 1080 1.74, 1.60, 1.58 s, a fourth 4 %
// slower.
constexpr unsigned kMostThreadsFeedingInOrder = 3;

bool Interlaced(const RenderJob& job) { return job.fields != FieldOrder::kProgressive; }

unsigned FramesInFlight(const RenderJob& job, const FrameSink& sink, unsigned threads) {
  // An interlaced frame in flight holds its second field's picture too.
  const std::uint64_t pictures = Interlaced(job) ? 2 : 1;
  const std::uint64_t frameBytes = pictures * 4 * static_cast<std::uint32_t>(job.size.width) *
                                       static_cast<std::uint32_t>(job.size.height) +
                                   sink.BytesBesideFrame();
  const auto fit = static_cast<unsigned>(
      std::min<std::uint64_t>(kFramesInFlightBytes / std::max<std::uint64_t>(frameBytes, 1), 1u << 16));
  const unsigned most = threads + kFramesInFlightBeyondThreads;
  const unsigned fewest = sink.CodesInOrder() ? kFewestFramesInFlightInOrder : kFewestFramesInFlight;
  return std::clamp(fit, std::min(fewest, most), most);
}

// A render thread is worth starting for about this many pixels of the clip:
// below it, a thread costs more in starting and in the task pool's spinning
// than it draws. Measured on 7 cores: 16 x 16 (84 thousand pixels) took as
// long on 7 threads as on 1, at 1.8 times the CPU; 160 x 90 (4.8 million)
// was fastest on 4.
constexpr std::uint64_t kPixelsPerThread = std::uint64_t{1} << 20;

unsigned ThreadsWorthStarting(const RenderJob& job) {
  const std::uint64_t pixels = static_cast<std::uint64_t>(std::max<std::int64_t>(job.frameCount, 1)) *
                               static_cast<std::uint32_t>(job.size.width) * static_cast<std::uint32_t>(job.size.height);
  return static_cast<unsigned>(std::clamp<std::uint64_t>(pixels / kPixelsPerThread, 1, 1u << 16));
}

// One frame in flight: its buffer, its identity and the sink's work on it.
struct Slot {
  FrameBuffer frame;
  FrameBuffer secondField;  // an interlaced frame's, woven into frame
  std::unique_ptr<FrameSink::Work> work;
  SettingsBytes settings;  // the host keeps one record per clip; each frame in flight reads its own copy
  std::int64_t index = 0;
  std::string key;            // the frame key it was drawn under; empty for a frame the cache never saw
  std::int64_t original = 0;  // the first frame drawn under that key
};

// The first frame drawn under each frame key: the module draws the same
// picture under the same key, so frames need not be compared or hashed.
class FirstSeen {
 public:
  std::int64_t Original(const std::string& key, std::int64_t index) {
    if (key.empty()) return index;
    return first_.try_emplace(key, index).first->second;
  }

 private:
  std::unordered_map<std::string, std::int64_t> first_;
};

class SlotPool {
 public:
  SlotPool(const RenderJob& job, FrameSink& sink, unsigned count) {
    for (unsigned i = 0; i < count; ++i) {
      auto slot = std::make_unique<Slot>();
      slot->frame = NewFrameBuffer(job.size, job.aspect);
      if (Interlaced(job)) slot->secondField = NewFrameBuffer(job.size, job.aspect);
      if (!slot->frame || (Interlaced(job) && !slot->secondField))
        // The size was checked before the module loaded: only memory can be short.
        throw std::runtime_error("memory ran out: no frame buffer of " + std::to_string(job.size.width) + "x" +
                                 std::to_string(job.size.height) + " can be made");
      slot->work = sink.NewWork();
      slot->settings = job.settings;
      free_.push_back(slot.get());
      slots_.push_back(std::move(slot));
    }
  }
  Slot* Take() {
    std::lock_guard hold(mutex_);
    Slot* slot = free_.back();
    free_.pop_back();
    return slot;
  }
  void Give(Slot* slot) {
    std::lock_guard hold(mutex_);
    free_.push_back(slot);
  }

 private:
  std::vector<std::unique_ptr<Slot>> slots_;
  std::mutex mutex_;
  std::vector<Slot*> free_;
};

void Draw(const RenderJob& job, Slot& slot, DrawInstant instant, Frix into) {
  if (const Result<void> drawn = DrawFrame(job.importer, instant.time, instant.timeScale, into, slot.settings); !drawn)
    throw std::runtime_error(drawn.why());
}

// Two fields are the same frame as two others when each is the same picture.
std::string WovenKey(const std::string& first, const std::string& second) {
  return first.empty() || second.empty() ? std::string() : first + '\n' + second;
}

void Render(const RenderJob& job, Slot& slot) {
  const auto started = std::chrono::steady_clock::now();
  CacheCallTrace first;
  if (!Interlaced(job)) {
    Draw(job, slot, {static_cast<std::int32_t>(slot.index * job.rate.frameDuration), job.rate.timeScale}, slot.frame.get());
  } else {
    const FieldInstants fields = FieldInstantsOf(slot.index, job.rate);
    Draw(job, slot, fields.first, slot.frame.get());
    first = TakeCacheCallTrace();
    Draw(job, slot, fields.second, slot.secondField.get());
    WeaveSecondField(slot.frame.get(), slot.secondField.get(), job.fields);
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  // Everything this thread did through the cache since its last frame was this frame's.
  CacheCallTrace trace = TakeCacheCallTrace();
  if (Interlaced(job)) {
    trace.frameKey = WovenKey(first.frameKey, trace.frameKey);
    trace.frameHits += first.frameHits;
    trace.frameStores += first.frameStores;
    trace.blockStores += first.blockStores;
  }
  if (job.drawn) job.drawn(slot.index, seconds, trace);
  slot.key = std::move(trace.frameKey);
}

// The render threads are ours, not the task pool's: the pool cannot report
// a thread it fails to start (it ends the program). A thread that will not
// start, for the system's thread limit or for want of memory for its stack,
// costs speed, not the render: the frames are the same on any number of
// threads, so the render goes on with the threads that did start, and the
// summary's count says how many that was. Each joins the pool's arena and
// works there until the render is done.
class RenderThreads {
 public:
  RenderThreads(tbb::task_arena& arena, tbb::task_group& work, unsigned count) {
    for (unsigned i = 0; i < count; ++i) {
      try {
        threads_.emplace_back([this, &arena, &work] {
          try {
            arena.execute([&work] { work.wait(); });
          } catch (...) {
            // A stage's failure reaches whichever thread waits; it is handed on.
            std::lock_guard hold(mutex_);
            if (!caught_) caught_ = std::current_exception();
          }
        });
      } catch (const std::system_error&) {
        break;
      }
    }
  }
  ~RenderThreads() {
    for (std::thread& thread : threads_) thread.join();
  }
  unsigned started() const { return static_cast<unsigned>(threads_.size()); }
  // After the render: rethrows what a stage threw.
  void Rethrow() {
    for (std::thread& thread : threads_) thread.join();
    threads_.clear();
    if (caught_) std::rethrow_exception(caught_);
  }

 private:
  std::vector<std::thread> threads_;
  std::mutex mutex_;
  std::exception_ptr caught_;
};

}  // namespace

unsigned EveryCore() { return UsableCpus(); }

RenderOutcome RenderFrames(const RenderJob& job, FrameSink& sink, const std::atomic<bool>& stop,
                           const std::function<void(std::int64_t done)>& progress) {
  // Threads beyond the cores would only wait their turn, and so would threads
  // without a frame in flight to draw, unless the sink spreads its work; a
  // small clip has work for few, and an encoder in frame order needs few.
  unsigned cores = job.everyThreadAsked ? EveryCore() : std::min(EveryCore(), ThreadsWorthStarting(job));
  if (sink.CodesInOrder() && !job.everyThreadAsked) cores = std::min(cores, kMostThreadsFeedingInOrder);
  const unsigned asked = std::clamp(job.threads, 1u, cores);
  const unsigned inFlight =
      job.everyThreadAsked ? asked + kFramesInFlightBeyondThreads : FramesInFlight(job, sink, asked);
  const unsigned threads = std::clamp(job.threads, 1u, sink.SpreadsFrameWork() ? cores : std::min(inFlight, cores));
  SlotPool pool(job, sink, inFlight);
  RenderOutcome outcome;
  std::int64_t next = 0;
  FirstSeen firstSeen;
  const bool reuse = sink.ReusesRepeats();
  std::atomic<bool> halt{false};
  // Every slot of the arena is for a thread of ours; the pool starts none.
  tbb::task_arena arena(static_cast<int>(threads), threads);
  tbb::task_group work;
  const auto stopping = [&] { return stop.load() || halt.load(); };
  // A stage's failure is kept here and rethrown by this thread alone: handed
  // to the task pool, the one exception reached every thread that waited,
  // and one of them freed it while another still read it.
  std::mutex failureMutex;
  std::exception_ptr failure;
  const auto attempt = [&](auto&& step) {
    try {
      step();
    } catch (...) {
      std::lock_guard hold(failureMutex);
      if (!failure) failure = std::current_exception();
      halt.store(true);
    }
  };
  using tbb::filter_mode;
  // Stages, in order: take a slot, render, find the first frame drawn under
  // the same key, prepare what the sink writes, write in frame order.
  const auto take = tbb::make_filter<void, Slot*>(filter_mode::serial_in_order, [&](tbb::flow_control& control) {
    if (next >= job.frameCount || stopping()) {
      control.stop();
      return static_cast<Slot*>(nullptr);
    }
    Slot* slot = pool.Take();
    slot->index = next++;
    return slot;
  });
  const auto render = tbb::make_filter<Slot*, Slot*>(filter_mode::parallel, [&](Slot* slot) {
    if (!stopping()) attempt([&] { Render(job, *slot); });
    return slot;
  });
  const auto identify = tbb::make_filter<Slot*, Slot*>(filter_mode::serial_in_order, [&](Slot* slot) {
    attempt([&] { slot->original = firstSeen.Original(slot->key, slot->index); });
    return slot;
  });
  const auto prepare = tbb::make_filter<Slot*, Slot*>(filter_mode::parallel, [&](Slot* slot) {
    if (!stopping() && !(reuse && slot->original != slot->index)) attempt([&] { slot->work->Prepare(slot->frame.get()); });
    return slot;
  });
  const auto accept = tbb::make_filter<Slot*, void>(filter_mode::serial_in_order, [&](Slot* slot) {
    // Once stopping, the frames in flight are let go unwritten, so that a stop takes a moment.
    if (!stopping()) {
      attempt([&] {
        sink.Accept(slot->index, slot->original, slot->frame.get(), *slot->work);
        ++outcome.framesDone;
        if (slot->original != slot->index) ++outcome.repeats;
        if (progress) progress(outcome.framesDone);
      });
    }
    pool.Give(slot);
  });
  arena.execute([&] {
    work.run([&] { tbb::parallel_pipeline(inFlight, take & render & identify & prepare & accept); });
  });
  unsigned used = 1;
  {
    RenderThreads helpers(arena, work, threads - 1);
    used += helpers.started();
    arena.execute([&] { work.wait(); });
    helpers.Rethrow();
  }
  if (failure) std::rethrow_exception(failure);
  outcome.stopped = outcome.framesDone < job.frameCount;
  outcome.threads = used;
  return outcome;
}

}  // namespace tessaly
