// A delivered master's head and tail laid out by timecode, as US and EBU
// houses lay them out: which part starts at which label and for how long.
// Each layout is a row; its times can each be overridden.
#ifndef TESSALY_DELIVERY_LAYOUTS_H
#define TESSALY_DELIVERY_LAYOUTS_H

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tessaly/base/result.h"
#include "tessaly/cli/command_line.h"
#include "tessaly/units/timecode.h"
#include "tessaly/units/units.h"

namespace tessaly::delivery {

struct LayoutRow {
  const char* name;
  int actionHour;     // the first frame of action at HH:00:00:00
  int barsBefore;     // bars and tone start so many seconds of labels before it
  int barsSeconds;
  int slateBefore;    // the slate likewise
  int slateSeconds;
  double lineUpLevel; // the tone's level, dBFS, unless told
};

// clang-format off
inline constexpr LayoutRow kLayouts[] = {
    // name   action hour  bars before  bars s  slate before  slate s  line-up dBFS
    {"us",    1,           120,         60,     30,           15,      -20},
    {"ebu",   10,          120,         30,     30,           10,      -18},
};
// clang-format on

// After the last frame of action: black, the tail pop on a flash frame that
// starts 2 s after it ends, and black for as long again.
inline constexpr int kTailPopSeconds = 2;
inline constexpr int kTailBlackAfterPopSeconds = 2;

std::vector<std::string> LayoutNames();

// The parts as frames from the master's first frame (bars and tone's first).
struct HeadTimes {
  Timecode start;              // the head's first frame: bars and tone
  std::int64_t barsFrames = 0;
  std::int64_t slateFirst = 0;
  std::int64_t slateFrames = 0;
  std::int64_t leaderFirst = 0;  // the countdown, its 2 two seconds before the action
  std::int64_t frames = 0;       // the head's frames: the first frame of action's index
  Timecode action;
  double level = -20;            // the tone's and the pops' level, dBFS
  std::string layout;
};

struct TailTimes {
  std::int64_t popFrame = 0;  // from the tail's first frame, the one after the last frame of action
  std::int64_t frames = 0;
};

// The layout named (us unless told) with the times given over it, at the
// rate, its labels in drop-frame where dropFrame and the rate takes it; the
// leader is leaderFrames long and ends on the action. One line why not.
Result<HeadTimes> LayHead(const DeliveryOptions& options, FrameRate rate, bool dropFrame, std::int64_t leaderFrames,
                          std::optional<double> level);
TailTimes LayTail(FrameRate rate);

}  // namespace tessaly::delivery

#endif
