/*
 * Derives a frame's cache key from a fixed tag, the settings' colours, the finished plan and the
 * destination's shape, 82 bytes in 17 pieces. Each piece is raw memory with a length, so the order
 * and width of the pieces are part of the key.
 */
#include "timeline/frame_key.h"

namespace tallyreel {
namespace {

constexpr char kHashTag[] = "LeaderHash";

}  // namespace

LeaderFrameKey ComputeFrameKey(const LeaderSettings& settings, const LeaderFramePlan& plan, Frix destination,
                               std::uint32_t aspect) {
  tsRect bounds;
  frixGetBounds(destination, &bounds);
  // Widened so that this piece is 8 bytes whatever the pointer size.
  const auto cardAddress = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(plan.cardName));

  // The lengths below are written by hand; if one of these fields changes size, the build stops
  // here instead of hashing too few bytes or reading past the field.
  static_assert(sizeof plan.sweepAngle == 8 && sizeof plan.numeral == 4 && sizeof plan.showSweep == 1);
  static_assert(sizeof cardAddress == 8 && sizeof bounds == 16 && sizeof aspect == 4);
  return HashCacheKey({
      // what                           bytes
      {kHashTag,                        10},  //  1 the tag, without its terminator
      {&settings.wipeColor,              4},  //  2
      {&settings.backgroundColor,        4},  //  3
      {&settings.lineColor,              4},  //  4
      {&settings.targetColor,            4},  //  5
      {&settings.numeralColor,           4},  //  6
      {&plan.fillColor,                  4},  //  7
      {&plan.sweepAngle,                 8},  //  8
      {&plan.showSweep,                  1},  //  9
      {&plan.showTarget,                 1},  // 10
      {&plan.showNumeral,                1},  // 11
      {&plan.numeral,                    4},  // 12
      {&cardAddress,                     8},  // 13 0 for no card
      {&plan.cardColor,                  4},  // 14
      {&plan.showOutMarker,              1},  // 15
      {&bounds,                         16},  // 16 left, top, right, bottom
      {&aspect,                          4},  // 17
  });
}

}  // namespace tallyreel
