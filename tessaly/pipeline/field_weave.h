// Interlaced frames from the module's pictures: each frame woven from the
// pictures at its two field instants, the second half a frame after the
// first, the first field's lines the top field's for top field first and the
// bottom field's for bottom field first.
#ifndef TESSALY_PIPELINE_FIELD_WEAVE_H
#define TESSALY_PIPELINE_FIELD_WEAVE_H

#include <cstdint>

#include "platform/pixhold/pixhold.h"
#include "tessaly/units/picture_scan.h"
#include "tessaly/units/units.h"

namespace tessaly {

// An instant as the module is asked for it: time / timeScale seconds.
struct DrawInstant {
  std::int32_t time;
  std::int32_t timeScale;
};

// The instants of a frame's first and second field, on a time scale of
// half frames; throws std::overflow_error where that scale does not fit the
// module's 32 bits.
struct FieldInstants {
  DrawInstant first;
  DrawInstant second;
};
FieldInstants FieldInstantsOf(std::int64_t frame, FrameRate rate);

// The second field's lines copied from second into frame, which holds the
// first field's picture; both of one size.
void WeaveSecondField(Frix frame, Frix second, FieldOrder order);

}  // namespace tessaly

#endif
