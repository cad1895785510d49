// What one frame of the leader shows.
#ifndef RENDER_LEADER_FRAME_PLAN_H
#define RENDER_LEADER_FRAME_PLAN_H

#include <cstdint>

namespace tallyreel {

// Colours as in LeaderSettings: red in the lowest byte.
struct LeaderFramePlan {
  std::uint32_t fillColor = 0;
  double sweepAngle = 0;           // radians from 12 o'clock, clockwise
  std::uint8_t showSweep = 0;
  std::uint8_t showTarget = 0;
  std::uint8_t showNumeral = 0;
  std::int32_t numeral = 0;        // 2 to 8
  const char* cardName = nullptr;  // one of the process-wide card names, or none
  std::uint32_t cardColor = 0;
  std::uint8_t showOutMarker = 0;

  friend bool operator==(const LeaderFramePlan&, const LeaderFramePlan&) = default;
};

}  // namespace tallyreel

#endif
