// The count as the check reads it: the numeral n is first shown on the first
// frame of second 11 − n, and that second's cue blip belongs to that frame.
#ifndef TESSALY_CHECK_LEADER_CLOCK_H
#define TESSALY_CHECK_LEADER_CLOCK_H

#include <cstdint>

#include "tessaly/importer.h"

namespace tessaly::check {

inline constexpr int kFirstCountSecond = 3;  // the 8
inline constexpr int kLastCountSecond = 9;   // the 2
inline constexpr int kCountSeconds = kLastCountSecond - kFirstCountSecond + 1;
inline constexpr int kLeaderSeconds = 11;

constexpr int NumeralOfSecond(int second) { return 11 - second; }

// The first frame whose start lies at or after second k of the clip.
constexpr std::int64_t FirstFrameOfSecond(int second, FrameRate rate) {
  const std::int64_t units = std::int64_t{second} * rate.timeScale;
  return (units + rate.frameDuration - 1) / rate.frameDuration;
}

constexpr double FramesPerSecond(FrameRate rate) { return static_cast<double>(rate.timeScale) / rate.frameDuration; }

}  // namespace tessaly::check

#endif
