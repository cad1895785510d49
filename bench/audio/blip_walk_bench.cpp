// What the host pays for the sound track: a whole clip in one request and in
// the host's chunks, and the sounding samples alone (one sine each).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

#include "audio/blip_plan.h"
#include "audio/blip_walk.h"
#include "leader/leader_settings.h"

namespace {

constexpr float kRate = 48000.0f;
constexpr std::int64_t kSecond = 48000;

tallyreel::LeaderSettings EverySecondStart() {
  tallyreel::LeaderSettings settings = tallyreel::kDefaultLeaderSettings;
  settings.cueBlipAll = 1;
  return settings;
}

tallyreel::BlipGeometry Geometry() { return *tallyreel::BlipGeometryOf(tallyreel::MakeBlipPlan(kRate, {30000, 1001})); }

// state.range(0): samples per request over the 11-second clip.
void WholeClip(benchmark::State& state) {
  const tallyreel::BlipGeometry geometry = Geometry();
  const tallyreel::LeaderSettings settings = EverySecondStart();
  const auto chunk = static_cast<std::int64_t>(state.range(0));
  std::vector<float> out(static_cast<std::size_t>(chunk));
  for (auto _ : state) {
    for (std::int64_t first = 0; first < 11 * kSecond; first += chunk) {
      const std::int64_t count = std::min(chunk, 11 * kSecond - first);
      tallyreel::WriteBlipSamples(geometry, settings, first, std::span<float>(out.data(), static_cast<std::size_t>(count)));
      benchmark::DoNotOptimize(out.data());
    }
  }
  state.SetItemsProcessed(state.iterations() * 11 * kSecond);
}
BENCHMARK(WholeClip)->Arg(11 * kSecond)->Arg(4096)->Arg(256);

void OneBlip(benchmark::State& state) {
  const tallyreel::BlipGeometry geometry = Geometry();
  const tallyreel::LeaderSettings settings = tallyreel::kDefaultLeaderSettings;
  std::vector<float> out(2400);
  for (auto _ : state) {
    tallyreel::WriteBlipSamples(geometry, settings, geometry.secondStarts[9], out);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * 2400);
}
BENCHMARK(OneBlip);

// What every request pays before its first sample: the plan read into the
// walk's numbers, the seconds aligned to the picture's frames among them.
void GeometryOfThePlan(benchmark::State& state) {
  const tallyreel::BlipPlan plan = tallyreel::MakeBlipPlan(kRate, {30000, 1001});
  for (auto _ : state) benchmark::DoNotOptimize(tallyreel::BlipGeometryOf(plan));
}
BENCHMARK(GeometryOfThePlan);

}  // namespace
