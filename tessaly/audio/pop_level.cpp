/*
 * Scales a span of samples in place by a gain given in decibels: -20 multiplies them by 0.1.
 */
#include "tessaly/audio/pop_level.h"

#include <cmath>

namespace tessaly {

void ApplyPopLevel(std::span<float> samples, double decibels) {
  if (decibels == 0) return;
  const double gain = std::pow(10.0, decibels / 20.0);
  for (float& sample : samples) sample = static_cast<float>(sample * gain);
}

}  // namespace tessaly
