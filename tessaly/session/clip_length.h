// The clip as the host will render it: its length in frames at the rate and
// in samples, from the module's description, or a refusal when that
// description is not one the host can render.
#ifndef TESSALY_SESSION_CLIP_LENGTH_H
#define TESSALY_SESSION_CLIP_LENGTH_H

#include <cstdint>
#include <optional>
#include <string>

#include "tessaly/base/result.h"
#include "tessaly/units/units.h"
#include "tessaly/session/importer.h"

namespace tessaly {

struct ClipLength {
  FrameRate rate;
  std::int32_t clipDuration = 0;  // in the rate's units, as selector 37 gave it
  std::int64_t frameCount = 0;
  float sampleRate = 0;
  std::int64_t audioSamples = 0;

  bool Contains(ClipTime time) const;
  double Seconds() const;  // of picture: frameCount frames
  double AudioSeconds() const;
};

// The leader is 11 seconds, plus at most one frame to round up to whole
// frames; anything else (0, negative, or wrapped past 32 bits) is refused,
// as is a clip without one channel of float samples.
Result<ClipLength> CheckClip(const ClipInfo& info, FrameRate rate, float sampleRate);

// Selector 37's sample-type code for 32-bit float samples.
inline constexpr std::uint32_t kFloatSamples = 6;

}  // namespace tessaly

#endif
