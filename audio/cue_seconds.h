// Which seconds of the leader carry a cue blip, and at which pitch.
#ifndef AUDIO_CUE_SECONDS_H
#define AUDIO_CUE_SECONDS_H

#include <cstdint>

#include "entry/leader_settings.h"

namespace tallyreel {

// Second 9 holds the numeral 2: with every second start marked, its blip is an octave higher.
inline constexpr std::int64_t kOctaveSecond = 9;
// From second 10 on the countdown is over: silent whatever the settings.
inline constexpr std::int64_t kFirstSecondAfterCues = 10;

// The last second that stays silent: seconds k with T < k < 10 sound.
std::int64_t LastSilentSecond(const LeaderSettings& settings);

// True when second k starts with a blip under this T.
constexpr bool SecondSounds(std::int64_t second, std::int64_t lastSilent) {
  return lastSilent < second && second < kFirstSecondAfterCues;
}

}  // namespace tallyreel

#endif
