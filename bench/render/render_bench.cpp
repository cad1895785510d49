// The costly steps of a leader frame: the 4x stretch of a numeral or card
// picture and its read-back (once per mask) at 1080p and 2160p, the blend of
// a mask at 1080p (every frame that shows an image), and the vector layers.
#include <numbers>
#include <vector>

#include <benchmark/benchmark.h>

#include "host/raster.h"
#include "leader/leader_settings.h"
#include "render/compose_leader_frame.h"
#include "render/frame_geometry.h"
#include "render/image_blend.h"
#include "render/leader_image.h"

namespace tallyreel {
namespace {

constexpr std::int32_t kWidth = 1920;
constexpr std::int32_t kHeight = 1080;

// A 329 x 767 picture of a white ring, the shape of a numeral's strokes.
host::RasterBitmap RingPicture() {
  constexpr std::int32_t w = 329;
  constexpr std::int32_t h = 767;
  const auto rowBytes = static_cast<std::size_t>(gdi::BitmapRowBytes(w));
  std::vector<std::uint8_t> bits(rowBytes * h, 0);
  for (std::int32_t y = 0; y < h; ++y) {
    for (std::int32_t x = 0; x < w; ++x) {
      const double dx = (x - w / 2.0) / (w / 2.0);
      const double dy = (y - h / 2.0) / (h / 2.0);
      const double r = dx * dx + dy * dy;
      if (r < 0.9 && r > 0.5) bits[static_cast<std::size_t>(y) * rowBytes + x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
    }
  }
  return host::RasterBitmap(gdi::CreateBitmap(w, h, 1, 1, bits.data()));
}

// A 640 x 480 card of black lettering on white: white everywhere but a
// checker of 16-pixel letters in the middle half.
host::RasterBitmap CardPicture() {
  constexpr std::int32_t w = 640;
  constexpr std::int32_t h = 480;
  const auto rowBytes = static_cast<std::size_t>(gdi::BitmapRowBytes(w));
  std::vector<std::uint8_t> bits(rowBytes * h, 0xFF);
  for (std::int32_t y = h / 4; y < 3 * h / 4; ++y) {
    for (std::int32_t x = w / 4; x < 3 * w / 4; ++x) {
      if ((x / 16 + y / 16) % 2 == 0) bits[static_cast<std::size_t>(y) * rowBytes + x / 8] &= static_cast<std::uint8_t>(~(0x80 >> (x % 8)));
    }
  }
  return host::RasterBitmap(gdi::CreateBitmap(w, h, 1, 1, bits.data()));
}

struct Raster {
  host::RasterContext context = host::CreateRasterContext();
  host::RasterBitmap bitmap = host::CreateRasterBitmap(4 * kWidth, 4 * kHeight);
  host::RasterSelection selection{context.get(), bitmap.get()};
};

std::vector<std::uint8_t> NumeralMask() {
  Raster raster;
  const host::RasterBitmap picture = RingPicture();
  std::vector<std::uint8_t> mask(static_cast<std::size_t>(MaskRowBytes(kWidth)) * 4 * kHeight);
  host::ClearRaster(raster.context.get(), 4 * kWidth, 4 * kHeight);
  host::StretchPicture(raster.context.get(), picture.get(), ImageRectangle({329, 767}, kWidth, kHeight, true));
  host::ReadRasterBits(raster.bitmap.get(), mask);
  return mask;
}

host::FrixRef HdFrame() {
  const tsRect bounds{0, 0, kWidth, kHeight};
  return host::FrixRef(frixNew(&bounds));
}

// A mask made anew: the raster cleared, the picture stretched into it, its
// bits read back. state.range(0): the frame height (1080 or 2160);
// state.range(1): 1 for a numeral (329 x 767, 80 % of the height), 0 for a
// card (640 x 480 stretched over the whole frame).
void BM_RasterizeMask(benchmark::State& state) {
  const std::int32_t height = static_cast<std::int32_t>(state.range(0));
  const std::int32_t width = height * 16 / 9;
  const bool isNumeral = state.range(1) != 0;
  const host::RasterContext context = host::CreateRasterContext();
  const host::RasterBitmap bitmap = host::CreateRasterBitmap(4 * width, 4 * height);
  const host::RasterSelection selection{context.get(), bitmap.get()};
  const host::RasterBitmap picture = isNumeral ? RingPicture() : CardPicture();
  const host::PictureSize size = host::MeasurePicture(picture.get());
  std::vector<std::uint8_t> mask(static_cast<std::size_t>(MaskRowBytes(width)) * 4 * static_cast<std::size_t>(height));
  const host::RasterRect place = ImageRectangle(size, width, height, isNumeral);
  for (auto _ : state) {
    host::ClearRaster(context.get(), 4 * width, 4 * height);
    host::StretchPicture(context.get(), picture.get(), place);
    host::ReadRasterBits(bitmap.get(), mask);
    benchmark::DoNotOptimize(mask.data());
  }
}
BENCHMARK(BM_RasterizeMask)->ArgsProduct({{1080, 2160}, {1, 0}})->ArgNames({"height", "numeral"})->Unit(benchmark::kMillisecond);

void BM_BlendNumeralMask(benchmark::State& state) {
  const std::vector<std::uint8_t> mask = NumeralMask();
  const host::FrixRef frame = HdFrame();
  const auto rowBytes = static_cast<std::int32_t>(MaskRowBytes(kWidth));
  for (auto _ : state) {
    BlendImageMask(frame.get(), mask, rowBytes, kWidth, kHeight, 0x000000);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_BlendNumeralMask)->Unit(benchmark::kMillisecond);

// The same numeral from what the module keeps of its mask: its covered
// pixels' runs. The counter: the bytes kept, against the mask's.
void BM_BlendNumeralCoverage(benchmark::State& state) {
  const std::vector<std::uint8_t> mask = NumeralMask();
  const host::FrixRef frame = HdFrame();
  const auto rowBytes = static_cast<std::int32_t>(MaskRowBytes(kWidth));
  const MaskCoverage coverage = MeasureMaskCoverage(mask, rowBytes, kWidth, kHeight, MaskBounds{});
  for (auto _ : state) {
    BlendMaskCoverage(frame.get(), coverage, kWidth, kHeight, 0x000000);
    benchmark::ClobberMemory();
  }
  state.counters["kept/mask"] = static_cast<double>(coverage.Bytes()) / static_cast<double>(mask.size());
}
BENCHMARK(BM_BlendNumeralCoverage)->Unit(benchmark::kMillisecond);

void BM_BlendEmptyMask(benchmark::State& state) {
  const std::vector<std::uint8_t> mask(static_cast<std::size_t>(MaskRowBytes(kWidth)) * 4 * kHeight, 0);
  const host::FrixRef frame = HdFrame();
  const auto rowBytes = static_cast<std::int32_t>(MaskRowBytes(kWidth));
  for (auto _ : state) {
    BlendImageMask(frame.get(), mask, rowBytes, kWidth, kHeight, 0x000000);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_BlendEmptyMask)->Unit(benchmark::kMillisecond);

void BM_ComposeVectorLayers(benchmark::State& state) {
  const host::FrixRef frame = HdFrame();
  const LeaderFramePlan plan{.fillColor = 0xDADADA,
                             .sweepAngle = 0.6 * 2 * std::numbers::pi,
                             .showSweep = 1,
                             .showTarget = 1,
                             .showOutMarker = 1};
  for (auto _ : state) benchmark::DoNotOptimize(ComposeLeaderFrame(frame.get(), plan, kDefaultLeaderSettings));
}
BENCHMARK(BM_ComposeVectorLayers)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tallyreel
