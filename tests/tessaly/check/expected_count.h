// Where a leader's count should fall in a file, worked out by the tests from
// the rate and the sample rate alone. The check and the module each carry
// their own clock; an expectation taken from either would agree with a fault
// in it. Whole numbers throughout, so a 1001 rate is never rounded.
#ifndef TESTS_TESSALY_CHECK_EXPECTED_COUNT_H
#define TESTS_TESSALY_CHECK_EXPECTED_COUNT_H

#include <cstdint>

#include "tessaly/session/importer.h"

namespace tessaly::testing {

// The first frame that starts at or after `second` seconds: ceil(second x N / D).
constexpr std::int64_t ExpectedFirstFrame(int second, FrameRate rate) {
  const std::int64_t units = std::int64_t{second} * rate.timeScale;
  return units / rate.frameDuration + (units % rate.frameDuration != 0 ? 1 : 0);
}

// That frame's start, in samples times N: F x D x sample rate.
constexpr std::int64_t ExpectedFrameStartScaled(int second, FrameRate rate, std::int64_t sampleRate) {
  return ExpectedFirstFrame(second, rate) * rate.frameDuration * sampleRate;
}

// The second's blip starts on the first sample at or after that frame's start,
// ceil(F x D x sample rate / N); at a whole rate that is second x sample rate.
constexpr std::int64_t ExpectedBlipSample(int second, FrameRate rate, std::int64_t sampleRate) {
  const std::int64_t scaled = ExpectedFrameStartScaled(second, rate, sampleRate);
  return scaled / rate.timeScale + (scaled % rate.timeScale != 0 ? 1 : 0);
}

// How many samples that blip starts after its frame's start as the file keeps
// it: exactly (less than one sample) when `clock` is 0, else rounded to the
// nearest 1/clock of a second, as a container with such timestamps holds it.
constexpr double ExpectedBlipLag(int second, FrameRate rate, std::int64_t sampleRate, std::int64_t clock = 0) {
  const std::int64_t blip = ExpectedBlipSample(second, rate, sampleRate);
  if (clock == 0)
    return static_cast<double>(blip * rate.timeScale - ExpectedFrameStartScaled(second, rate, sampleRate)) / rate.timeScale;
  const std::int64_t twice = 2 * ExpectedFirstFrame(second, rate) * rate.frameDuration * clock;
  const std::int64_t ticks = (twice + rate.timeScale) / (2 * std::int64_t{rate.timeScale});
  return static_cast<double>(blip * clock - ticks * sampleRate) / static_cast<double>(clock);
}

// Worked by hand. At 30000/1001 second 3 is 89.91 frames in, so frame 90
// shows it, from 3.003 s: sample 144144 at 48 kHz, 132432.3 at 44.1 kHz.
static_assert(ExpectedFirstFrame(3, {30000, 1001}) == 90);
static_assert(ExpectedBlipSample(3, {30000, 1001}, 48000) == 144144);
static_assert(ExpectedBlipSample(3, {30000, 1001}, 44100) == 132433);
static_assert(ExpectedBlipLag(3, {30000, 1001}, 44100) == 0.7);
// At 120000/1001 the 2 (second 9) is shown from frame 1079, 9.000908 s, kept
// as 9.001 s by millisecond timestamps: its blip, 432032, is 16 samples early.
static_assert(ExpectedFirstFrame(9, {120000, 1001}) == 1079);
static_assert(ExpectedBlipLag(9, {120000, 1001}, 48000, 1000) == -16.0);
static_assert(ExpectedFirstFrame(9, {25, 1}) == 225 && ExpectedBlipSample(9, {25, 1}, 48000) == 432000);

}  // namespace tessaly::testing

#endif
