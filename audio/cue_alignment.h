// Where each second of the sound track begins: the first sample at or after
// the start of the first frame that shows that second. At a rate of whole
// frames per second that is k x L; at 30000/1001 the frames run late against
// the clock, and a cue on the clock would pop under the numeral before.
#ifndef AUDIO_CUE_ALIGNMENT_H
#define AUDIO_CUE_ALIGNMENT_H

#include <array>
#include <cstdint>

#include "leader/leader_clock.h"

namespace tallyreel {

// The picture's rate as the clip description gives it.
struct PictureRate {
  std::int32_t timeScale;      // time units per second
  std::int32_t frameDuration;  // time units per frame
};

// The starts of seconds 0 to kLastCountdownSecond + 1, the last one the
// start of the silent tail.
using SecondStarts = std::array<std::int64_t, kLastCountdownSecond + 2>;

// With F_k = ceil(k x timeScale / frameDuration), the first frame of second k,
// second k begins at ceil(F_k x frameDuration x L / timeScale), worked exactly.
// A rate without a usable frame (a time scale or frame duration below 1)
// gives k x L. A start beyond 64 bits is held at the largest sample number.
SecondStarts AlignSecondStarts(PictureRate rate, std::int64_t secondLength);

}  // namespace tallyreel

#endif
