// The target's three strokes (the cross lines, the outer circle, the inner
// circle, in the order they are painted) kept as the drawing toolkit's
// coverage of each pixel, so that sweep frames lay them over their pixels
// instead of stroking them again. Laid over any pixels they give the same
// bytes as the strokes: the coverage is the toolkit's own, read back from
// white strokes on black, and it is blended as the toolkit blends an opaque
// colour.
#ifndef RENDER_TARGET_COVERAGE_H
#define RENDER_TARGET_COVERAGE_H

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "cache/cache_key.h"
#include "render/frame_draw_context.h"

namespace tallyreel {

// One stroke's pixels in one row: count pixels from left.
struct CoverageRun {
  std::int32_t row = 0;  // 0 is the top of the picture
  std::int32_t left = 0;
  std::int32_t count = 0;
};

inline constexpr std::size_t kTargetStrokes = 3;

// A view of the coverage as it lies in a block of bytes: a header (a tag,
// the frame's width and height, each stroke's run count), the runs of the
// three strokes in order, then their coverage bytes in the same order.
class TargetCoverage {
 public:
  // Nothing unless the bytes hold exactly a coverage of a width x height frame.
  static std::optional<TargetCoverage> Read(std::span<const std::uint8_t> bytes, std::int32_t width,
                                            std::int32_t height);

  struct Stroke {
    std::span<const std::uint8_t> runs;      // CoverageRun records, unaligned
    std::span<const std::uint8_t> coverage;  // one byte a pixel, never 0
  };
  const std::array<Stroke, kTargetStrokes>& strokes() const { return strokes_; }

 private:
  std::array<Stroke, kTargetStrokes> strokes_{};
};

// The identity of a frame size's coverage: colours play no part in it.
LeaderFrameKey ComputeTargetKey(std::int32_t width, std::int32_t height, std::uint32_t aspect);

// Strokes the target in white over black scratch pixels of the context's
// size and pixel aspect, one stroke at a time, and writes down what each
// covered. Nothing when the toolkit did not paint every covered pixel grey,
// which would mean it does not blend as LayTargetCoverage does.
std::optional<std::vector<std::uint8_t>> CaptureTargetCoverage(FrameDrawContext& context);

// The strokes laid over the context's frame: the lines in lineColor, the
// circles in targetColor.
void LayTargetCoverage(const TargetCoverage& coverage, FrameDrawContext& context, std::uint32_t lineColor,
                       std::uint32_t targetColor);

// The target laid from the coverage this process keeps for the context's
// size and aspect, captured first when it has none. Every sweep frame of a
// size lays the same coverage, on every thread; kept in the host's cache, it
// was pushed out by the image masks at large sizes and captured again and
// again (27 ms at 3840 x 2160, where laying it takes 1). False, with nothing
// drawn, when no coverage can be captured: the caller then strokes the
// target.
bool LayKeptTarget(FrameDrawContext& context, std::uint32_t lineColor, std::uint32_t targetColor);

// Lets go of every kept coverage, for a test that needs the next to be captured.
void ForgetKeptTargets();

}  // namespace tallyreel

#endif
