// What a frame costs on each road: planning, identity, a cache hit's copy,
// and painting.
#include <benchmark/benchmark.h>

#include "host/pixels.h"
#include "leader/leader_settings.h"
#include "render/compose_leader_frame.h"
#include "timeline/frame_key.h"
#include "timeline/plan_leader_frame.h"

namespace tallyreel {
namespace {

constexpr tsRect kHd = {0, 0, 1920, 1080};

// Every frame of the clip at 30 frames per second.
void BM_PlanWholeClip(benchmark::State& state) {
  for (auto _ : state) {
    for (int n = 0; n < 330; ++n) benchmark::DoNotOptimize(PlanLeaderFrame(n / 30.0, kDefaultLeaderSettings));
  }
  state.SetItemsProcessed(state.iterations() * 330);
}
BENCHMARK(BM_PlanWholeClip);

void BM_ComputeFrameKey(benchmark::State& state) {
  host::FrixRef frame(frixNew(&kHd));
  const LeaderFramePlan plan = PlanLeaderFrame(0.5, kDefaultLeaderSettings);
  for (auto _ : state) benchmark::DoNotOptimize(ComputeFrameKey(kDefaultLeaderSettings, plan, frame.get(), 0x00010001));
}
BENCHMARK(BM_ComputeFrameKey);

// A hit: the key, then one copy of a full HD frame.
void BM_CacheHitHd(benchmark::State& state) {
  host::FrixRef cached(frixNew(&kHd));
  host::FrixRef frame(frixNew(&kHd));
  const LeaderFramePlan plan = PlanLeaderFrame(0.5, kDefaultLeaderSettings);
  for (auto _ : state) {
    benchmark::DoNotOptimize(ComputeFrameKey(kDefaultLeaderSettings, plan, frame.get(), 0x00010001));
    frixStraightCopy(cached.get(), frame.get());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_CacheHitHd);

// A miss on a plain black frame: drawing context and fill, no images.
void BM_PaintPlainHd(benchmark::State& state) {
  host::FrixRef frame(frixNew(&kHd));
  const LeaderFramePlan plan = PlanLeaderFrame(1.1, kDefaultLeaderSettings);
  for (auto _ : state) benchmark::DoNotOptimize(ComposeLeaderFrame(frame.get(), plan, kDefaultLeaderSettings));
}
BENCHMARK(BM_PaintPlainHd);

}  // namespace
}  // namespace tallyreel
