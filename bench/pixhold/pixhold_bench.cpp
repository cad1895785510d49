// The pixel buffer's fill and copy of a whole frame against memset and
// memcpy of the same bytes, at 1920 x 1080 and 3840 x 2160.
#include <benchmark/benchmark.h>

#include <cstring>

#include "platform/kelcore/unique_handle.h"
#include "platform/pixhold/pixhold.h"

namespace {

using FrixRef = kelcore::utility::UniqueHandle<Frix, &frixDispose>;

// Written once, so that no page is first touched while timed.
FrixRef Frame(const benchmark::State& state) {
  const tsRect bounds{0, 0, static_cast<int32_t>(state.range(0)), static_cast<int32_t>(state.range(1))};
  FrixRef frame(frixNew(&bounds));
  std::memset(frixGetPixels(frame.get()), 0x5A, frixGetDataSize(frame.get()));
  return frame;
}

void BM_FillRect(benchmark::State& state) {
  const FrixRef frame = Frame(state);
  for (auto _ : state) {
    frixFillRect(frame.get(), nullptr, 0xDADADA);
    benchmark::ClobberMemory();
  }
}
void BM_MemsetFrame(benchmark::State& state) {
  const FrixRef frame = Frame(state);
  for (auto _ : state) {
    std::memset(frixGetPixels(frame.get()), 0xDA, frixGetDataSize(frame.get()));
    benchmark::ClobberMemory();
  }
}
void BM_StraightCopy(benchmark::State& state) {
  const FrixRef from = Frame(state), to = Frame(state);
  for (auto _ : state) {
    frixStraightCopy(from.get(), to.get());
    benchmark::ClobberMemory();
  }
}
void BM_MemcpyFrame(benchmark::State& state) {
  const FrixRef from = Frame(state), to = Frame(state);
  for (auto _ : state) {
    std::memcpy(frixGetPixels(to.get()), frixGetPixels(from.get()), frixGetDataSize(to.get()));
    benchmark::ClobberMemory();
  }
}

#define FRAME_SIZES Args({1920, 1080})->Args({3840, 2160})->Unit(benchmark::kMillisecond)
BENCHMARK(BM_FillRect)->FRAME_SIZES;
BENCHMARK(BM_MemsetFrame)->FRAME_SIZES;
BENCHMARK(BM_StraightCopy)->FRAME_SIZES;
BENCHMARK(BM_MemcpyFrame)->FRAME_SIZES;

}  // namespace
