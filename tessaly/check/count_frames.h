// The count as the check reads a file: the leader's own clock (which second
// counts which numeral) put onto the file's frames. The numeral of second k is
// first shown by the first frame that starts at or after k seconds, and that
// second's cue blip belongs to the start of that frame.
#ifndef TESSALY_CHECK_COUNT_FRAMES_H
#define TESSALY_CHECK_COUNT_FRAMES_H

#include <cstdint>

#include "leader/leader_clock.h"
#include "tessaly/units/units.h"

namespace tessaly::check {

using tallyreel::kFirstCountdownSecond;
using tallyreel::kLastCountdownSecond;
using tallyreel::kLeaderSeconds;
using tallyreel::NumeralOfSecond;

inline constexpr int kCountSeconds = kLastCountdownSecond - kFirstCountdownSecond + 1;

}  // namespace tessaly::check

#endif
