// What a cached frame pays before its copy: one identity hash, fed field by
// field, and the conversion of its time to ticks.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "platform/kelcore/hash.h"
#include "platform/kelmediatypes/tick_time.h"

namespace {

void FrameIdentityHash(benchmark::State& state) {
  static constexpr std::size_t kFieldBytes[] = {10, 4, 4, 4, 4, 4, 4, 8, 1, 1, 1, 4, 8, 4, 1, 16, 4};
  std::vector<std::uint8_t> bytes(82, 0x5A);
  for (auto _ : state) {
    kelcore::utility::HashValueMixerState mixer;
    std::size_t offset = 0;
    for (std::size_t length : kFieldBytes) {
      kelcore::utility::UpdateHashState(mixer, bytes.data() + offset, length);
      offset += length;
    }
    kelcore::utility::Guid guid;
    kelcore::utility::GetHashResult(mixer, guid);
    benchmark::DoNotOptimize(guid.value);
  }
}
BENCHMARK(FrameIdentityHash);

void TimeToTicks(benchmark::State& state) {
  const boost::rational<std::int64_t> seconds(1001, 30000);
  for (auto _ : state) {
    benchmark::DoNotOptimize(kelmediatypes::RatioTimeToTime(seconds));
  }
}
BENCHMARK(TimeToTicks);

}  // namespace
