// The vector layers of one leader frame, drawn through penwork at common frame sizes.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <numbers>
#include <vector>

#include "platform/penwork/penwork.h"

namespace {

using penwork::ColorRGBA;
using penwork::PathP;

constexpr ColorRGBA kWipe{1, 0.5f, 0.25f, 1}, kBlack{0, 0, 0, 1}, kGrey{0.94f, 0.94f, 0.94f, 1};

// The sweep at 0.6 of a turn, the target and the out marker, as the compositor lays them out.
void DrawLayers(penwork::SupplierInterface& supplier, penwork::SurfaceInterface& surface, float w, float h) {
  // Taking off a quarter turn makes a turn of 0 point along the wedge's first edge, towards y =
  // -2; 0.6 gives 126 degrees.
  const double theta = 0.6 * 2 * std::numbers::pi - std::numbers::pi / 2;
  // The longer side exceeds half the diagonal, so the ray ends outside the frame at any angle.
  const float reach = std::max(w, h);
  PathP wedge = supplier.NewPath();
  wedge->MoveTo({w / 2, h / 2});
  wedge->LineTo({w / 2, -2});
  wedge->LineTo({w + 2, -2});
  wedge->LineTo({w + 2, h + 2});
  // At 1920 x 1080 the ray ends near (-169, 2093), so the edge from this corner to it lies outside
  // the frame and the ray alone bounds the fill there.
  wedge->LineTo({-2, h + 2});
  wedge->LineTo({static_cast<float>(std::cos(theta) * reach + w / 2), static_cast<float>(std::sin(theta) * reach + h / 2)});
  wedge->LineTo({w / 2, h / 2});
  surface.FillPath(*supplier.NewBrush(kWipe), *wedge, 1);
  surface.StrokePath(*supplier.NewPen(kBlack, std::floor(w / 150)), *wedge);

  PathP cross = supplier.NewPath();
  cross->MoveTo({w / 2, 0});
  cross->LineTo({w / 2, h});
  cross->MoveTo({0, h / 2});
  cross->LineTo({w, h / 2});
  surface.StrokePath(*supplier.NewPen(kGrey, w / 400), *cross);
  for (float radius : {h * 0.45f, h * 0.4f}) {
    PathP ring = supplier.NewPath();
    ring->AddArc({w / 2, h / 2}, radius, 0, 360);
    surface.StrokePath(*supplier.NewPen(kGrey, std::floor(w / 150)), *ring);
  }
}

void BM_LeaderLayers(benchmark::State& state) {
  const auto width = static_cast<std::uint32_t>(state.range(0)), height = static_cast<std::uint32_t>(state.range(1));
  // Made once outside the loop, so its allocation is not timed; each frame draws over the last
  // one's pixels.
  std::vector<std::uint32_t> pixels(std::size_t{width} * height);
  const auto rowBytes = static_cast<std::int32_t>(width * 4);
  for (auto _ : state) {
    // A supplier and a surface per frame, as the frame context makes them.
    std::unique_ptr<penwork::SupplierInterface> supplier(penwork::NewOSSupplier());
    // With the base at the last row and a negative stride, rows run backwards through the buffer:
    // at 1920 x 1080 row 0 starts at element 2071680 and row 1079 at element 0.
    penwork::SurfaceP surface = supplier->NewBufferSurface(width, height, -rowBytes, penwork::kPixelFormatBGRX,
                                                           &pixels[std::size_t{height - 1} * width], nullptr);
    surface->SetSurfaceOption(true);
    DrawLayers(*supplier, *surface, static_cast<float>(width), static_cast<float>(height));
    benchmark::DoNotOptimize(pixels.data());
  }
  // One item is one frame, so the rate reported is frames per second.
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LeaderLayers)->Args({720, 480})->Args({1920, 1080})->Unit(benchmark::kMillisecond);

}  // namespace
