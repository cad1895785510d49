#include "platform/kelmediatypes/tick_time.h"

#include <limits>

#include "platform/kelcore/error.h"

namespace kelmediatypes {
namespace {

__extension__ using Wide = __int128;

constexpr const char* kTimeOutOfRange = "$$$/kelmediatypes/Error/TimeOutOfRange=Time out of range.";

// |numerator| < 2^63 and the tick rate < 2^38, so the product stays far
// inside 127 bits and the conversion is exact before it is rounded.
Wide FloorDivide(Wide numerator, Wide denominator) {
  if (denominator < 0) {
    numerator = -numerator;
    denominator = -denominator;
  }
  Wide quotient = numerator / denominator;
  // Integer division truncates toward zero; below zero that is one too high.
  if (numerator % denominator != 0 && numerator < 0) --quotient;
  return quotient;
}

}  // namespace

TickTime RatioTimeToTime(const boost::rational<std::int64_t>& seconds) {
  const Wide ticks = FloorDivide(Wide{seconds.numerator()} * TickTime::kTicksPerSecond, Wide{seconds.denominator()});
  if (ticks < std::numeric_limits<std::int64_t>::min() || ticks > std::numeric_limits<std::int64_t>::max()) {
    kelcore::config::ThrowError(kTimeOutOfRange);
  }
  return TickTime(static_cast<std::int64_t>(ticks));
}

}  // namespace kelmediatypes
