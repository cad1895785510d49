// Where the leader falls on the programme's timecode: its first frame, the
// picture start card's first frame, the 2, and the first frame after it,
// where the programme's action starts.
#ifndef TESSALY_COMMANDS_LEADER_TIMECODES_H
#define TESSALY_COMMANDS_LEADER_TIMECODES_H

#include <optional>

#include "tessaly/session/clip_length.h"
#include "tessaly/units/timecode.h"

namespace tessaly {

struct LeaderTimecodes {
  Timecode first;
  Timecode pictureStart;
  Timecode two;
  Timecode afterLeader;
};

// From the first frame's timecode as given, or by default the hour less the
// leader's frames, so that the programme starts at 01:00:00:00.
LeaderTimecodes TimecodesOf(const std::optional<Timecode>& given, const ClipLength& clip);

}  // namespace tessaly

#endif
