// What the host pays per frame, through the real module and the host's own
// frame cache, at 1920 x 1080 and 3840 x 2160: each kind of frame, the whole
// clip on one thread and on all, and the floor, one memset and one memcpy of
// a frame.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

#include "tessaly/session/frame_buffer.h"
#include "tessaly/session/host_session.h"
#include "tools/framehash/clip_frames.h"

namespace {

using tallyreel::framehash::FrameCase;

// The default colours at the two sizes; state.range(0) picks one.
const FrameCase& SizeCase(const benchmark::State& state) {
  return tallyreel::framehash::FrameCases()[state.range(0) == 2160 ? 2 : 0];
}

std::size_t FrameBytes(const FrameCase& frameCase) {
  return static_cast<std::size_t>(frameCase.width) * 4 * static_cast<std::size_t>(frameCase.height);
}

std::unique_ptr<tessaly::HostSession> OpenSession(std::size_t cacheBytes) {
  auto session = tessaly::HostSession::Open(TALLY_MODULE_PATH, cacheBytes);
  if (!session) throw std::runtime_error(session.why());
  return std::move(*session);
}

// One frame at time / 30 s drawn over and over into one buffer. With a
// budget below a frame's size the cache keeps the frame's masks but never
// the frame, so every call paints and stores; the first call, untimed,
// makes the masks.
void DrawOver(benchmark::State& state, std::int32_t time, std::size_t cacheBytes) {
  const FrameCase& frameCase = SizeCase(state);
  auto session = OpenSession(cacheBytes);
  tessaly::FrameBuffer frame = tessaly::NewFrameBuffer({frameCase.width, frameCase.height}, frameCase.aspect);
  tessaly::SettingsBytes settings = tallyreel::framehash::CaseSettings(frameCase);
  if (const auto drawn = tessaly::DrawFrame(session->importer(), time, 30, frame.get(), settings); !drawn)
    throw std::runtime_error(drawn.why());
  for (auto _ : state) {
    static_cast<void>(tessaly::DrawFrame(session->importer(), time, 30, frame.get(), settings));
    benchmark::ClobberMemory();
  }
  const tessaly::FrameCacheCounters counters = session->cache().Counters();
  state.counters["hits"] = static_cast<double>(counters.hits);
  state.counters["stores"] = static_cast<double>(counters.stores);
}

// Numeral 4 sweeping over the target at 7.6 s.
void BM_SweepFrame(benchmark::State& state) { DrawOver(state, 228, tessaly::kDefaultCacheBytes); }
// Numeral 4 at its first instant, 7 s: fill and numeral, painted and stored.
void BM_NumeralFrame(benchmark::State& state) { DrawOver(state, 210, FrameBytes(SizeCase(state)) - 1); }
// The splice card at 0 s: fill and a full-frame card, painted and stored.
void BM_CardFrame(benchmark::State& state) { DrawOver(state, 0, FrameBytes(SizeCase(state)) - 1); }
// The splice card again, from the frame cache.
void BM_CacheHit(benchmark::State& state) { DrawOver(state, 0, tessaly::kDefaultCacheBytes); }
// The numeral at its first instant with nothing in the host's cache: the
// module lays it from what it kept of its mask, made on the process's first
// such frame (the render benchmark times the making).
void BM_NumeralFrameWithoutCache(benchmark::State& state) { DrawOver(state, 210, 0); }

BENCHMARK(BM_SweepFrame)->Arg(1080)->Arg(2160)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NumeralFrame)->Arg(1080)->Arg(2160)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CardFrame)->Arg(1080)->Arg(2160)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CacheHit)->Arg(1080)->Arg(2160)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NumeralFrameWithoutCache)->Arg(1080)->Arg(2160)->Unit(benchmark::kMillisecond);

// The whole clip from an empty cache, frames handed out to state.range(1)
// threads (0: every core) as the host's render hands them out; the time is
// per frame.
void BM_WholeClip(benchmark::State& state) {
  const FrameCase& frameCase = SizeCase(state);
  auto session = OpenSession(tessaly::kDefaultCacheBytes);
  const std::int64_t frameCount = tallyreel::framehash::ClipFrameCount(*session);
  const unsigned threads =
      state.range(1) != 0 ? static_cast<unsigned>(state.range(1)) : std::max(1u, std::thread::hardware_concurrency());
  std::vector<tessaly::FrameBuffer> frames;
  for (unsigned t = 0; t < threads; ++t)
    frames.push_back(tessaly::NewFrameBuffer({frameCase.width, frameCase.height}, frameCase.aspect));
  const tessaly::SettingsBytes settings = tallyreel::framehash::CaseSettings(frameCase);
  for (auto _ : state) {
    state.PauseTiming();
    session->cache().Clear();
    state.ResumeTiming();
    std::atomic<std::int64_t> next{0};
    auto work = [&](unsigned t) {
      tessaly::SettingsBytes mine = settings;
      for (std::int64_t i = next++; i < frameCount; i = next++)
        static_cast<void>(tessaly::DrawFrame(session->importer(),
                                             static_cast<std::int32_t>(i * tallyreel::framehash::kFrameDuration),
                                             tallyreel::framehash::kTimeScale, frames[t].get(), mine));
    };
    std::vector<std::thread> workers;
    for (unsigned t = 1; t < threads; ++t) workers.emplace_back(work, t);
    work(0);
    for (auto& worker : workers) worker.join();
  }
  const tessaly::FrameCacheCounters counters = session->cache().Counters();
  const auto runs = static_cast<double>(state.iterations());
  state.counters["threads"] = threads;
  state.counters["stores/clip"] = static_cast<double>(counters.stores) / runs;
  state.counters["hits/clip"] = static_cast<double>(counters.hits) / runs;
  state.counters["frame"] = benchmark::Counter(static_cast<double>(frameCount) * runs,
                                               benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_WholeClip)
    ->ArgsProduct({{1080, 2160}, {1, 0}})
    ->ArgNames({"size", "threads"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The floor: one memset and one memcpy of a frame's pixels.
void BM_MemsetFrame(benchmark::State& state) {
  std::vector<std::uint8_t> frame(FrameBytes(SizeCase(state)), 1);
  for (auto _ : state) {
    std::memset(frame.data(), 0xDA, frame.size());
    benchmark::ClobberMemory();
  }
}
void BM_MemcpyFrame(benchmark::State& state) {
  std::vector<std::uint8_t> from(FrameBytes(SizeCase(state)), 1), to(from.size(), 2);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), to.size());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_MemsetFrame)->Arg(1080)->Arg(2160)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MemcpyFrame)->Arg(1080)->Arg(2160)->Unit(benchmark::kMillisecond);

}  // namespace
