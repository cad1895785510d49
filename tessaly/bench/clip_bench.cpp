#include "tessaly/bench/clip_bench.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <thread>
#include <unistd.h>

#include "tessaly/audio/render_clip_audio.h"
#include "tessaly/bench/peak_memory.h"
#include "tessaly/cache/frame_cache_suites.h"
#include "tessaly/session/frame_buffer.h"
#include "tessaly/session/freed_memory.h"
#include "tessaly/media/container_formats.h"
#include "tessaly/media/video_file.h"
#include "tessaly/pipeline/render_pipeline.h"
#include "tessaly/media/video_sink.h"

namespace tessaly {
namespace {

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// Nothing becomes of the frames; a repeat, as for a file, needs no work.
class NullSink : public FrameSink {
 public:
  class NoWork : public Work {
   public:
    void Prepare(Frix) override {}
  };
  std::unique_ptr<Work> NewWork() override { return std::make_unique<NoWork>(); }
  bool ReusesRepeats() const override { return true; }
  void Accept(std::int64_t, std::int64_t, Frix, Work&) override {}
};

FrameKind KindOf(const CacheCallTrace& trace) {
  if (trace.frameHits != 0) return FrameKind::kCacheHit;
  const bool newMask = trace.blockStores != 0;
  if (trace.frameStores != 0) return newMask ? FrameKind::kStoredNewMask : FrameKind::kStored;
  return newMask ? FrameKind::kSweepNewMask : FrameKind::kSweep;
}

FrameCacheCounters Difference(const FrameCacheCounters& after, const FrameCacheCounters& before) {
  return {after.hits - before.hits, after.misses - before.misses, after.stores - before.stores,
          after.evictions - before.evictions};
}

// Where the floor's fillers start together: each says it is running and
// waits until the gate opens. (A mutex and a condition variable, not
// std::latch: mingw-w64's C++ runtime, which has no futex to wait on, never
// wakes a thread waiting on a latch.)
class StartingGate {
 public:
  explicit StartingGate(unsigned runners) : notYetRunning_(runners) {}
  void ArriveAndWait() {
    std::unique_lock lock(mutex_);
    if (--notYetRunning_ == 0) changed_.notify_all();
    changed_.wait(lock, [this] { return open_; });
  }
  void WaitForAll() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return notYetRunning_ == 0; });
  }
  void Open() {
    {
      std::lock_guard lock(mutex_);
      open_ = true;
    }
    changed_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  unsigned notYetRunning_;
  bool open_ = false;
};

// The first container whose own codec it is; otherwise Matroska with that codec.
std::string ExtensionFor(const std::string& codec) { return ContainerOfCodec(codec).extension; }

}  // namespace

const char* FrameKindName(FrameKind kind) {
  switch (kind) {
    case FrameKind::kCacheHit:      return "cache hit";
    case FrameKind::kStored:        return "painted, stored";
    case FrameKind::kStoredNewMask: return "painted, stored, new mask";
    case FrameKind::kSweep:         return "sweep";
    case FrameKind::kSweepNewMask:  return "sweep, new mask";
  }
  return "?";
}

ClipRun RunClip(HostSession& session, const SettingsBytes& settings, const BenchClip& clip, unsigned threads,
                bool cached) {
  session.cache().Clear();
  ReleaseFreedMemory();
  ResetPeakMemory();
  ClipRun run;
  run.cached = cached;
  std::mutex lock;
  RenderJob job{session.importer(), settings, clip.size, clip.aspect, clip.rate, clip.frameCount, threads, true};
  job.drawn = [&](std::int64_t, double seconds, const CacheCallTrace& trace) {
    const FrameKind kind = KindOf(trace);
    std::lock_guard hold(lock);
    run.drawn[static_cast<std::size_t>(kind)].push_back(seconds);
  };
  const FrameCacheCounters before = session.cache().Counters();
  NullSink sink;
  const std::atomic<bool> stop{false};
  const Clock::time_point start = Clock::now();
  const RenderOutcome outcome = RenderFrames(job, sink, stop, nullptr);
  run.seconds = SecondsSince(start);
  run.threads = outcome.threads;
  run.frames = outcome.framesDone;
  run.cache = Difference(session.cache().Counters(), before);
  run.peakBytes = PeakMemoryBytes();
  run.floorSeconds = FloorSeconds(clip.size, clip.aspect, run.frames, run.threads);
  return run;
}

double FloorSeconds(FrameSize size, PixelAspect aspect, std::int64_t frames, unsigned threads) {
  std::vector<FrameBuffer> buffers;
  for (unsigned t = 0; t < threads; ++t) {
    buffers.push_back(NewFrameBuffer(size, aspect));
    if (!buffers.back()) return 0;
    // Faulted in before the timing, as the render's own buffers are reused.
    std::memset(frixGetPixels(buffers.back().get()), 0, frixGetDataSize(buffers.back().get()));
  }
  std::vector<double> times;
  for (int repeat = 0; repeat < 5; ++repeat) {
    std::atomic<std::int64_t> next{0};
    // The fillers wait at the gate until all are running, so that none
    // starts ahead of the others; the clock is read before the gate opens,
    // since a filler released by it may finish its share before this
    // thread runs again.
    StartingGate gate(threads);
    std::vector<std::jthread> fillers;
    for (unsigned t = 0; t < threads; ++t) {
      fillers.emplace_back([&, frame = buffers[t].get()] {
        gate.ArriveAndWait();
        for (std::int64_t i = next++; i < frames; i = next++)
          std::memset(frixGetPixels(frame), static_cast<int>(i), frixGetDataSize(frame));
      });
    }
    gate.WaitForAll();
    const Clock::time_point start = Clock::now();
    gate.Open();
    fillers.clear();  // joins
    times.push_back(SecondsSince(start));
  }
  std::nth_element(times.begin(), times.begin() + times.size() / 2, times.end());
  return times[times.size() / 2];
}

Result<EncoderRun> RunEncoder(HostSession& session, const SettingsBytes& settings, const BenchClip& clip,
                              const std::string& codec, float sampleRate, unsigned threads) {
  EncoderRun run{codec, ExtensionFor(codec)};
  const std::filesystem::path path = std::filesystem::temp_directory_path() /
                                     ("tessaly-bench-" + std::to_string(::getpid()) + run.container);
  session.cache().Clear();
  const Clock::time_point start = Clock::now();
  const Importer& importer = session.importer();
  const Result<std::vector<float>> sound =
      RenderClipSamples(importer.entry(), importer.context(), settings, clip.rate, sampleRate);
  if (!sound) return sound.failure();
  // The timecode is a few bytes of the file, whatever it says.
  const VideoFileRequest fileRequest{path.string(), codec,   clip.size,           clip.aspect, clip.rate, static_cast<int>(sampleRate),
                                     threads,       {kLeaderFileChannels}, Timecode{}, std::nullopt, std::nullopt, 0, clip.frameCount, ""};
  Result<std::unique_ptr<VideoFile>> created = VideoFile::Create(fileRequest);
  if (!created) return created.failure();
  const std::unique_ptr<VideoFile> file = std::move(*created);
  file->WriteSound(*sound);
  VideoSink sink(*file, clip.size, clip.aspect);
  const std::atomic<bool> stop{false};
  RenderFrames(RenderJob{importer, settings, clip.size, clip.aspect, clip.rate, clip.frameCount, threads}, sink, stop,
               nullptr);
  if (Result<void> finished = sink.Finish(stop); !finished) return finished.failure();
  run.seconds = SecondsSince(start);
  std::error_code error;
  run.fileBytes = std::filesystem::file_size(path, error);
  std::filesystem::remove(path, error);
  return run;
}

}  // namespace tessaly
