/*
 * Paints the target from a block of bytes that records which pixels each stroke covers and how
 * strongly. LayKeptTarget looks the block up by frame size and aspect, or has
 * CaptureTargetCoverage make it. TargetCoverage::Read then checks it and splits it into views, and
 * LayTargetCoverage blends those into the frame. Capture and Read must agree on one byte layout,
 * so a change to either needs the same change in the other. The kept blocks are shared by the
 * whole process, and the views borrow their bytes.
 */
#include "render/target_coverage.h"

#include <cstring>
#include <limits>
#include <memory>
#include <utility>

#include "cache/fetch_or_make.h"
#include "render/bgrx_pixel.h"
#include "render/countdown_geometry.h"
#include "render/countdown_graphics.h"
#include "render/frame_geometry.h"
#include "render/kept_by_key.h"

namespace tallyreel {
namespace {

constexpr std::uint32_t kTag = 0x43677254;  // "TrgC"
constexpr std::size_t kHeaderBytes = 4 * (3 + kTargetStrokes);
constexpr std::size_t kRunBytes = sizeof(CoverageRun);
// Runs are copied to and from the block as raw memory, so the struct must stay three 32-bit fields
// without padding.
static_assert(kRunBytes == 12);
constexpr std::uint32_t kWhite = 0xFFFFFF;

std::uint32_t ReadWord(std::span<const std::uint8_t> bytes, std::size_t at) {
  std::uint32_t word;
  std::memcpy(&word, bytes.data() + at, sizeof word);
  return word;
}

void AppendWord(std::vector<std::uint8_t>& bytes, std::uint32_t word) {
  const auto* from = reinterpret_cast<const std::uint8_t*>(&word);
  bytes.insert(bytes.end(), from, from + sizeof word);
}

CoverageRun RunAt(std::span<const std::uint8_t> runs, std::size_t index) {
  CoverageRun run;
  std::memcpy(&run, runs.data() + index * kRunBytes, kRunBytes);
  return run;
}

// The toolkit's blend of an opaque colour (its alpha byte 0xFF) over a pixel
// by coverage a, two channels at a time: each product divided by 255 with
// rounding, then added with saturation.
std::uint32_t TimesCoverage(std::uint32_t channels, std::uint32_t a) {
  // The two channels sit in 16-bit lanes that cannot spill into each other: the largest sum is 255
  // * 255 + 127 + 254 = 65406. For channel 255 at coverage 128, t is 32767, adding t >> 8 (127)
  // gives 32894, and the high byte is 128.
  const std::uint32_t t = (channels & 0x00FF00FFu) * a + 0x007F007Fu;
  return ((t + ((t >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
}
std::uint32_t AddSaturated(std::uint32_t a, std::uint32_t b) {
  std::uint32_t t = a + b;
  // A lane that passed 255 has its ninth bit set, which turns 0x100 into 0xFF here and fills the
  // low byte. 200 + 100 = 0x12C becomes 0x1FF and is masked to 255; without a carry only bit 8 is
  // set, and the mask drops it.
  t |= 0x01000100u - ((t >> 8) & 0x00FF00FFu);
  return t & 0x00FF00FFu;
}
std::uint32_t Blend(std::uint32_t colour, std::uint32_t a, std::uint32_t pixel) {
  // A shortcut only: the full sum gives the same word, since coverage 255 keeps each colour
  // channel and the rest, 0, wipes out the pixel.
  if (a == 0xFF) return colour;
  const std::uint32_t rest = 0xFF - a;
  return AddSaturated(TimesCoverage(colour, a), TimesCoverage(pixel, rest)) |
         AddSaturated(TimesCoverage(colour >> 8, a), TimesCoverage(pixel >> 8, rest)) << 8;
}

// Runs of covered pixels in the scratch pixels (top row first, packed), or
// nothing when a covered pixel is not grey.
bool CollectRuns(const std::vector<std::uint8_t>& pixels, std::int32_t width, std::int32_t height,
                 std::vector<CoverageRun>& runs, std::vector<std::uint8_t>& coverage) {
  for (std::int32_t y = 0; y < height; ++y) {
    const std::uint8_t* row = pixels.data() + static_cast<std::size_t>(y) * 4 * static_cast<std::size_t>(width);
    for (std::int32_t x = 0; x < width;) {
      if (LoadPixel(row + 4 * x) == 0) {
        ++x;
        continue;
      }
      // The first pixel is known to be covered, so the inner loop always moves x on and the run
      // holds at least one pixel, as Read demands.
      CoverageRun run{y, x, 0};
      for (; x < width; ++x) {
        const std::uint32_t pixel = LoadPixel(row + 4 * x);
        if (pixel == 0) break;
        const std::uint32_t a = pixel & 0xFF;
        // White over zeroed pixels leaves the coverage in all four bytes, alpha included:
        // 0x80808080 passes, 0xFF808080 does not. What was already appended stays in the output
        // vectors, so after false the caller must drop them.
        if (pixel != a * 0x01010101u) return false;
        coverage.push_back(static_cast<std::uint8_t>(a));
      }
      run.count = x - run.left;
      runs.push_back(run);
    }
  }
  return true;
}

// The coverages captured in this process, for the latest few frame shapes
// (a host renders one size at a time, a dialog's preview another): a few
// hundred kilobytes each at 3840 x 2160.
using KeptTargets = KeptByKey<std::vector<std::uint8_t>>;

KeptTargets& TheKeptTargets() {
  static KeptTargets kept(4, std::numeric_limits<std::size_t>::max());
  return kept;
}

}  // namespace

std::optional<TargetCoverage> TargetCoverage::Read(std::span<const std::uint8_t> bytes, std::int32_t width,
                                                   std::int32_t height) {
  // The size test comes first, so the header words are read only when all 24 bytes are there.
  if (bytes.size() < kHeaderBytes || ReadWord(bytes, 0) != kTag ||
      ReadWord(bytes, 4) != static_cast<std::uint32_t>(width) ||
      ReadWord(bytes, 8) != static_cast<std::uint32_t>(height)) {
    return std::nullopt;
  }
  TargetCoverage coverage;
  std::size_t runsAt = kHeaderBytes;
  std::size_t runBytes = 0;
  // The count is widened before it is multiplied, so that a large one read from the block does not
  // wrap in 32 bits.
  for (std::size_t s = 0; s < kTargetStrokes; ++s) runBytes += std::size_t{ReadWord(bytes, 12 + 4 * s)} * kRunBytes;
  if (runBytes > bytes.size() - kHeaderBytes) return std::nullopt;
  std::size_t coverageAt = kHeaderBytes + runBytes;
  for (std::size_t s = 0; s < kTargetStrokes; ++s) {
    const std::size_t count = ReadWord(bytes, 12 + 4 * s);
    const std::span<const std::uint8_t> runs = bytes.subspan(runsAt, count * kRunBytes);
    std::size_t pixels = 0;
    for (std::size_t i = 0; i < count; ++i) {
      const CoverageRun run = RunAt(runs, i);
      // Comparing with width - run.left avoids the overflow that left + count could have. With
      // width 10 and left 5, a count of 5 passes and 6 fails; a left at or past the width fails
      // for every positive count.
      if (run.row < 0 || run.row >= height || run.left < 0 || run.count <= 0 || run.count > width - run.left) {
        return std::nullopt;
      }
      pixels += static_cast<std::size_t>(run.count);
    }
    // coverageAt never exceeds the block's size, so the subtraction cannot wrap.
    if (pixels > bytes.size() - coverageAt) return std::nullopt;
    coverage.strokes_[s] = {runs, bytes.subspan(coverageAt, pixels)};
    runsAt += runs.size();
    coverageAt += pixels;
  }
  // Leftover bytes are refused too. With one run of 5 pixels in each stroke, the block must be 24
  // + 36 + 15 = 75 bytes.
  if (coverageAt != bytes.size()) return std::nullopt;
  return coverage;
}

LeaderFrameKey ComputeTargetKey(std::int32_t width, std::int32_t height, std::uint32_t aspect) {
  static constexpr char kPrefix[] = "LeaderTarget";
  return HashCacheKey({
      {kPrefix, sizeof kPrefix - 1},
      {&width,  sizeof width},
      {&height, sizeof height},
      {&aspect, sizeof aspect},
  });
}

std::optional<std::vector<std::uint8_t>> CaptureTargetCoverage(FrameDrawContext& context) {
  const std::int32_t width = context.width(), height = context.height();
  const std::optional<FrameGeometry> geometry =
      MeasureFrame(width, height, frixGetPixelAspectRatio(context.frame()));
  if (!geometry) return std::nullopt;
  // The surface draws straight into this buffer, so the vector must not be resized while the
  // surface is in use.
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * 4 * static_cast<std::size_t>(height));
  const penwork::SurfaceP surface =
      context.supplier()->NewBufferSurface(static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height),
                                           4 * width, penwork::kPixelFormatBGRX, pixels.data(), penwork::RefP());
  if (!surface) return std::nullopt;
  // As the frame's own surface is set up.
  surface->SetSurfaceOption(true);
  if (geometry->scaled) {
    penwork::Matrix scaleX;
    // With a pixel aspect of 2, a point laid out at x = 100 lands on stored pixel column 50.
    scaleX.m[0][0] = 1.0f / geometry->par;
    surface->SetTransform(scaleX);
  }

  const TargetLayout target = LayOutTarget(context.drawWidth(), height);
  std::array<std::vector<CoverageRun>, kTargetStrokes> runs;
  std::vector<std::uint8_t> coverage;
  for (std::size_t s = 0; s < kTargetStrokes; ++s) {
    // Cleared before each stroke, or the pixels of earlier strokes would be recorded again as part
    // of this one.
    std::fill(pixels.begin(), pixels.end(), std::uint8_t{0});
    StrokeTargetPart(*context.supplier(), *surface, target, s, kWhite);
    // Runs are kept apart by stroke while coverage goes into one vector; the run lengths are what
    // later tells where each stroke's bytes end.
    if (!CollectRuns(pixels, width, height, runs[s], coverage)) return std::nullopt;
  }

  std::vector<std::uint8_t> bytes;
  AppendWord(bytes, kTag);
  AppendWord(bytes, static_cast<std::uint32_t>(width));
  AppendWord(bytes, static_cast<std::uint32_t>(height));
  for (const auto& stroke : runs) AppendWord(bytes, static_cast<std::uint32_t>(stroke.size()));
  for (const auto& stroke : runs) {
    const auto* from = reinterpret_cast<const std::uint8_t*>(stroke.data());
    bytes.insert(bytes.end(), from, from + stroke.size() * kRunBytes);
  }
  bytes.insert(bytes.end(), coverage.begin(), coverage.end());
  return bytes;
}

void LayTargetCoverage(const TargetCoverage& coverage, FrameDrawContext& context, std::uint32_t lineColor,
                       std::uint32_t targetColor) {
  auto* pixels = static_cast<std::uint8_t*>(frixGetPixels(context.frame()));
  const std::int32_t rowBytes = frixGetRowbytes(context.frame());
  const std::uint32_t colours[kTargetStrokes] = {lineColor, targetColor, targetColor};
  // Strokes are blended in painting order, so where they cross, a later one goes over the result
  // of the earlier. Nothing is checked against the frame's bounds here: the coverage must have
  // been read for this same width and height.
  for (std::size_t s = 0; s < kTargetStrokes; ++s) {
    const TargetCoverage::Stroke& stroke = coverage.strokes()[s];
    const std::uint32_t colour = 0xFF000000u | PixelWord(colours[s]);
    // Moves on through all runs of the stroke and is not reset for each, because the coverage
    // bytes lie end to end in run order.
    const std::uint8_t* a = stroke.coverage.data();
    for (std::size_t i = 0; i < stroke.runs.size() / kRunBytes; ++i) {
      // In a frame 1080 rows high, run row 0 goes to buffer row 1079.
      const CoverageRun run = RunAt(stroke.runs, i);
      // Frame rows lie bottom-up.
      std::uint8_t* pixel =
          pixels + static_cast<std::ptrdiff_t>(context.height() - 1 - run.row) * rowBytes + 4 * run.left;
      for (std::int32_t x = 0; x < run.count; ++x, pixel += 4) StorePixel(pixel, Blend(colour, *a++, LoadPixel(pixel)));
    }
  }
}

bool LayKeptTarget(FrameDrawContext& context, std::uint32_t lineColor, std::uint32_t targetColor) {
  const LeaderFrameKey key =
      ComputeTargetKey(context.width(), context.height(), frixGetPixelAspectRatio(context.frame()));
  KeptTargets& kept = TheKeptTargets();
  // The handle must stay in scope until the target is laid, since the coverage read from it only
  // points into its bytes.
  const KeptTargets::Held bytes = FetchOrMake(
      std::optional(key), [&] { return kept.Find(key); },
      [&]() -> KeptTargets::Held {
        std::optional<std::vector<std::uint8_t>> captured = CaptureTargetCoverage(context);
        if (!captured) return nullptr;
        return std::make_shared<const std::vector<std::uint8_t>>(std::move(*captured));
      },
      [&](const KeptTargets::Held& made) { kept.Keep(key, made, made->size()); });
  if (!bytes) return false;
  const std::optional<TargetCoverage> coverage = TargetCoverage::Read(*bytes, context.width(), context.height());
  if (!coverage) return false;
  LayTargetCoverage(*coverage, context, lineColor, targetColor);
  return true;
}

void ForgetKeptTargets() { TheKeptTargets().Forget(); }

}  // namespace tallyreel
