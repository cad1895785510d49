#include "timeline/frame_key.h"

#include <cstddef>
#include <cstring>

namespace tallyreel {
namespace {

struct HashInput {
  const void* data;
  std::size_t bytes;
};

constexpr char kHashTag[] = "LeaderHash";
constexpr char kHexDigits[] = "0123456789abcdef";
// Byte index at which each group of the key text ends.
constexpr std::size_t kGroupEnds[] = {4, 6, 8, 10, 16};

}  // namespace

LeaderFrameKey FormatKeyText(const kelcore::utility::Guid& guid) {
  std::uint8_t bytes[16];
  kelcore::utility::Guid::GuidToBytes(guid, bytes);

  LeaderFrameKey key;
  std::memset(key.text, 0, sizeof key.text);
  std::size_t out = 0;
  std::size_t byte = 0;
  for (std::size_t end : kGroupEnds) {
    if (byte != 0) key.text[out++] = '-';
    for (; byte < end; ++byte) {
      key.text[out++] = kHexDigits[bytes[byte] >> 4];
      key.text[out++] = kHexDigits[bytes[byte] & 0x0F];
    }
  }
  return key;
}

LeaderFrameKey ComputeFrameKey(const LeaderSettings& settings, const LeaderFramePlan& plan, Frix destination,
                               std::uint32_t aspect) {
  tsRect bounds;
  frixGetBounds(destination, &bounds);
  const auto cardAddress = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(plan.cardName));

  static_assert(sizeof plan.sweepAngle == 8 && sizeof plan.numeral == 4 && sizeof plan.showSweep == 1);
  static_assert(sizeof cardAddress == 8 && sizeof bounds == 16 && sizeof aspect == 4);
  const HashInput inputs[] = {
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
  };

  kelcore::utility::HashValueMixerState state;
  for (const HashInput& input : inputs) kelcore::utility::UpdateHashState(state, input.data, input.bytes);
  kelcore::utility::Guid guid;
  kelcore::utility::GetHashResult(state, guid);
  return FormatKeyText(guid);
}

}  // namespace tallyreel
