#include "tessaly/pipeline/field_weave.h"

#include <cstring>
#include <limits>
#include <stdexcept>

namespace tessaly {

FieldInstants FieldInstantsOf(std::int64_t frame, FrameRate rate) {
  // Half a frame is a whole unit of a scale twice as fine, whatever the rate.
  const std::int64_t scale = std::int64_t{2} * rate.timeScale;
  const std::int64_t first = 2 * frame * rate.frameDuration;
  const std::int64_t second = first + rate.frameDuration;
  constexpr std::int64_t kMost = std::numeric_limits<std::int32_t>::max();
  if (scale > kMost || second > kMost) throw std::overflow_error("a field's instant is beyond the module's time scale");
  return {{static_cast<std::int32_t>(first), static_cast<std::int32_t>(scale)},
          {static_cast<std::int32_t>(second), static_cast<std::int32_t>(scale)}};
}

void WeaveSecondField(Frix frame, Frix second, FieldOrder order) {
  tsRect bounds{};
  frixGetBounds(frame, &bounds);
  const int height = bounds.bottom - bounds.top;
  const std::int32_t rowbytes = frixGetRowbytes(frame);
  auto* into = static_cast<std::uint8_t*>(frixGetPixels(frame));
  const auto* from = static_cast<const std::uint8_t*>(frixGetPixels(second));
  // Rows counted from the top: the second field holds the odd ones when the
  // top field comes first, the even ones otherwise. The buffers' rows run
  // bottom-up.
  const int firstRow = order == FieldOrder::kTopFieldFirst ? 1 : 0;
  for (int row = firstRow; row < height; row += 2) {
    const std::ptrdiff_t at = static_cast<std::ptrdiff_t>(height - 1 - row) * rowbytes;
    std::memcpy(into + at, from + at, static_cast<std::size_t>(rowbytes));
  }
}

}  // namespace tessaly
