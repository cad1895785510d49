// The leader's clock: how long the clip runs, which second counts which
// numeral, and which seconds start with a cue blip. The picture, the sound and
// the clip description all read these facts from here.
#ifndef LEADER_LEADER_CLOCK_H
#define LEADER_LEADER_CLOCK_H

#include <cstdint>

#include "leader/leader_settings.h"

namespace tallyreel {

// The clip's length in whole seconds.
inline constexpr std::int32_t kLeaderSeconds = 11;

// Seconds 3 to 9 count down from the 8 to the 2.
inline constexpr std::int32_t kFirstCountdownSecond = 3;
inline constexpr std::int32_t kLastCountdownSecond = 9;

// The timeline's steps: thirty to a second.
inline constexpr std::int32_t kSubStepsPerSecond = 30;

// The picture start card: on the last sub-step of the second before the
// count and on the count's first, where the 8 would begin.
inline constexpr std::int32_t kPictureStartSecond = kFirstCountdownSecond - 1;
inline constexpr std::int32_t kPictureStartSubStep = kSubStepsPerSecond - 1;

constexpr std::int32_t NumeralOfSecond(std::int32_t second) { return kLeaderSeconds - second; }
constexpr std::int32_t SecondOfNumeral(std::int32_t numeral) { return kLeaderSeconds - numeral; }

// The second whose cue, with every second start marked, is an octave higher.
inline constexpr std::int32_t kOctaveCueSecond = SecondOfNumeral(2);
static_assert(kOctaveCueSecond == kLastCountdownSecond);

// The last second that stays silent under these settings: the seconds after
// it, up to the end of the countdown, start with a blip.
std::int32_t LastSilentSecond(const LeaderSettings& settings);

// True when second k starts with a blip under this last silent second.
constexpr bool SecondSounds(std::int64_t second, std::int32_t lastSilent) {
  return lastSilent < second && second <= kLastCountdownSecond;
}

// True when second k's blip is at 2 kHz rather than 1 kHz.
constexpr bool CueIsOctaveHigher(std::int64_t second, const LeaderSettings& settings) {
  return settings.cueBlipAll != 0 && second >= kOctaveCueSecond;
}

}  // namespace tallyreel

#endif
