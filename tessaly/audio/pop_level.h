// The level the host gives the module's sound: the blips' peak is the
// module's own full scale, and --pop-level lowers it by so many dB.
#ifndef TESSALY_AUDIO_POP_LEVEL_H
#define TESSALY_AUDIO_POP_LEVEL_H

#include <span>

namespace tessaly {

// At 0 dB every sample is left exactly as the module made it.
void ApplyPopLevel(std::span<float> samples, double decibels);

}  // namespace tessaly

#endif
