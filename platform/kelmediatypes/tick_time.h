// The host's media time: whole ticks, 254016000000 to the second.
#ifndef KELMEDIATYPES_TICK_TIME_H
#define KELMEDIATYPES_TICK_TIME_H

#include <cstdint>

#include <boost/rational.hpp>

namespace kelmediatypes {

class TickTime {
 public:
  static constexpr std::int64_t kTicksPerSecond = 254016000000;

  constexpr TickTime() = default;
  constexpr explicit TickTime(std::int64_t ticks) : ticks_(ticks) {}
  constexpr std::int64_t GetTicks() const { return ticks_; }
  friend constexpr bool operator==(TickTime, TickTime) = default;

 private:
  std::int64_t ticks_ = 0;
};

// The instant `seconds` in ticks, rounded toward negative infinity when it is
// not a whole tick. A tick count that does not fit 64 bits throws
// kelcore::config::Error instead of wrapping.
TickTime RatioTimeToTime(const boost::rational<std::int64_t>& seconds);

}  // namespace kelmediatypes

#endif
