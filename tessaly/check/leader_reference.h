// What the module renders, asked for while the check looks for it: frames of
// the clip at the file's size and rate, and its blips at the file's sample rate.
#ifndef TESSALY_CHECK_LEADER_REFERENCE_H
#define TESSALY_CHECK_LEADER_REFERENCE_H

#include <cstdint>
#include <span>

#include "tessaly/check/colour_roles.h"

namespace tessaly::check {

class LeaderReference {
 public:
  virtual ~LeaderReference() = default;
  // Frame number index of the clip, reduced, as each colour's coverage.
  // Throws when the module fails.
  virtual const RolePlanes& Frame(std::int64_t index) = 0;
  // The blip that starts the second, from its first sample to its last, as the
  // module sounds it with every second marked (the 2's an octave higher).
  virtual std::span<const float> Blip(int second) = 0;
};

}  // namespace tessaly::check

#endif
