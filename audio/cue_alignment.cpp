/*
 * Works each second's start from k itself, not from the entry before, so rounding errors do not
 * pile up.
 */
#include "audio/cue_alignment.h"

#include <limits>

namespace tallyreel {
namespace {

// F_k x frameDuration x L reaches about 2^35 x 2^63: beyond 64 bits, inside 128.
__extension__ using Wide = __int128;

// Rounds up correctly only for a numerator of at least 0 and a denominator above 0.
constexpr Wide CeilDivide(Wide numerator, Wide denominator) { return (numerator + denominator - 1) / denominator; }

std::int64_t Saturate(Wide value) {
  constexpr auto kLargest = std::numeric_limits<std::int64_t>::max();
  return value > kLargest ? kLargest : static_cast<std::int64_t>(value);
}

}  // namespace

SecondStarts AlignSecondStarts(PictureRate rate, std::int64_t secondLength) {
  const bool usable = rate.timeScale > 0 && rate.frameDuration > 0;
  SecondStarts starts{};
  for (std::size_t k = 0; k < starts.size(); ++k) {
    const Wide second = static_cast<Wide>(k);
    if (!usable) {
      starts[k] = Saturate(second * secondLength);
      continue;
    }
    // At 30000/1001 with 48000 samples per second, second 1 first shows at frame 30, so it starts
    // at sample 48048.
    const Wide firstFrame = CeilDivide(second * rate.timeScale, rate.frameDuration);
    starts[k] = Saturate(CeilDivide(firstFrame * rate.frameDuration * secondLength, rate.timeScale));
  }
  return starts;
}

}  // namespace tallyreel
