#include "tessaly/pipeline/render_pipeline.h"

#include <oneapi/tbb/parallel_pipeline.h>
#include <oneapi/tbb/task_arena.h>
#include <xxhash.h>

#include <algorithm>
#include <cstdlib>
#include <future>
#include <mutex>
#include <system_error>
#include <thread>
#include <stdexcept>
#include <vector>

#include "tessaly/frame_buffer.h"

namespace tessaly {
namespace {

// Enough frames in flight to keep every thread busy while one waits on the
// writer, few enough to bound memory at large sizes.
constexpr unsigned kFramesInFlightBeyondThreads = 2;

// One frame in flight: its buffer, its identity and the sink's work on it.
struct Slot {
  FrameBuffer frame;
  std::unique_ptr<FrameSink::Work> work;
  SettingsBytes settings;  // the host keeps one record per clip; each frame in flight reads its own copy
  std::int64_t index = 0;
  XXH128_hash_t pixels{};
  bool repeat = false;
};

class SlotPool {
 public:
  SlotPool(const RenderJob& job, FrameSink& sink, unsigned count) {
    for (unsigned i = 0; i < count; ++i) {
      auto slot = std::make_unique<Slot>();
      slot->frame = NewFrameBuffer(job.size, job.aspect);
      if (!slot->frame)
        throw std::runtime_error("no frame buffer of " + std::to_string(job.size.width) + "x" +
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

XXH128_hash_t HashPixels(Frix frame) {
  return XXH3_128bits(frixGetPixels(frame), frixGetDataSize(frame));
}

void Render(const RenderJob& job, Slot& slot) {
  const auto time = static_cast<std::int32_t>(slot.index * job.rate.frameDuration);
  std::string why;
  if (!DrawFrame(job.importer, time, job.rate.timeScale, slot.frame.get(), slot.settings, &why))
    throw std::runtime_error(why);
  slot.pixels = HashPixels(slot.frame.get());
}

// The pool starts its threads lazily and cannot report one that fails to
// start (it ends the program), so they are tried first: all at once, each
// with the stack and the allocator arena it will hold, then let go; the C
// library keeps both for the pool's threads to take over.
void CheckThreadsStart(unsigned threads) {
  std::promise<void> release;
  const std::shared_future<void> released = release.get_future().share();
  std::vector<std::thread> trial;
  std::string failure;
  for (unsigned i = 1; i < threads && failure.empty(); ++i) {
    try {
      trial.emplace_back([released] {
        void* volatile block = std::malloc(64);
        std::free(block);
        released.wait();
      });
    } catch (const std::system_error& error) {
      failure = "cannot start " + std::to_string(threads) + " render threads (" + std::to_string(i) +
                " started): " + error.code().message();
    }
  }
  release.set_value();
  for (std::thread& thread : trial) thread.join();
  if (!failure.empty()) throw std::runtime_error(failure);
}

}  // namespace

RenderOutcome RenderFrames(const RenderJob& job, FrameSink& sink, const std::atomic<bool>& stop,
                           const std::function<void(std::int64_t done)>& progress) {
  // Threads beyond the cores would only wait their turn; the pool has no more.
  const unsigned threads = std::clamp(job.threads, 1u, std::max(1u, std::thread::hardware_concurrency()));
  const unsigned inFlight = threads + kFramesInFlightBeyondThreads;
  SlotPool pool(job, sink, inFlight);
  CheckThreadsStart(threads);
  RenderOutcome outcome;
  std::int64_t next = 0;
  XXH128_hash_t previous{};
  const bool reuse = sink.ReusesRepeats();
  tbb::task_arena arena(static_cast<int>(threads));
  arena.execute([&] {
    tbb::parallel_pipeline(
        inFlight,
        tbb::make_filter<void, Slot*>(tbb::filter_mode::serial_in_order,
                                      [&](tbb::flow_control& control) -> Slot* {
                                        if (next >= job.frameCount || stop.load()) {
                                          control.stop();
                                          return nullptr;
                                        }
                                        Slot* slot = pool.Take();
                                        slot->index = next++;
                                        return slot;
                                      }) &
            tbb::make_filter<Slot*, Slot*>(tbb::filter_mode::parallel,
                                           [&](Slot* slot) {
                                             Render(job, *slot);
                                             return slot;
                                           }) &
            tbb::make_filter<Slot*, Slot*>(tbb::filter_mode::serial_in_order,
                                           [&](Slot* slot) {
                                             slot->repeat = slot->index > 0 && XXH128_isEqual(slot->pixels, previous);
                                             previous = slot->pixels;
                                             return slot;
                                           }) &
            tbb::make_filter<Slot*, Slot*>(tbb::filter_mode::parallel,
                                           [&](Slot* slot) {
                                             if (!(reuse && slot->repeat)) slot->work->Prepare(slot->frame.get());
                                             return slot;
                                           }) &
            tbb::make_filter<Slot*, void>(tbb::filter_mode::serial_in_order, [&](Slot* slot) {
              sink.Accept(slot->index, slot->repeat, slot->frame.get(), *slot->work);
              ++outcome.framesDone;
              if (slot->repeat) ++outcome.repeats;
              pool.Give(slot);
              if (progress) progress(outcome.framesDone);
            }));
  });
  outcome.stopped = outcome.framesDone < job.frameCount;
  outcome.threads = threads;
  return outcome;
}

}  // namespace tessaly
