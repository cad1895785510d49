// Finds a cue blip in a stretch of sound: its tone's energy says roughly
// where, the blip's own waveform, matched against the module's, to the sample.
#ifndef TESSALY_CHECK_FIND_BLIP_H
#define TESSALY_CHECK_FIND_BLIP_H

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace tessaly::check {

struct BlipTemplate {
  std::span<const float> samples;  // from the blip's first sample
  int frequency = 1000;            // hertz
};

struct BlipOnset {
  double sample = 0;   // position of the blip's first sample, in the channel, with its fraction
  int channel = 0;
  int frequency = 0;   // of the template that matched
  double level = 0;    // peak level of the tone, 1 for full scale
};

// A tone quieter than this at its peak (about -34 dBFS) is no blip or pop.
inline constexpr double kQuietestTone = 0.02;

struct ToneTrace {
  std::int64_t rise = 0;  // first window start where the tone reaches a third of its peak
  double level = 0;       // its peak, 1 for full scale
  bool fromQuiet = false;  // the tone was quiet just before it rose
};

// The tone's level in windows of 5 ms every millisecond (Goertzel), where it
// first rises to a third of its peak, and whether it rose out of quiet: below
// a quarter of its peak for the 40 ms before, at least 5 ms of them in the
// samples (a steady tone never rises).
ToneTrace TraceTone(std::span<const float> samples, int sampleRate, int frequency);

// Searches samples [first, last) of every channel for a blip like one of the
// templates; the channel where it is loudest is measured.
std::optional<BlipOnset> FindBlip(const std::vector<std::vector<float>>& channels, int sampleRate, std::int64_t first,
                                  std::int64_t last, std::span<const BlipTemplate> templates);

}  // namespace tessaly::check

#endif
