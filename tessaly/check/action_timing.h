// Where a file's leader puts the programme: the 2 by the file's timecode,
// the first frame of action two seconds of timecode after it, and whether
// that is the frame that follows the leader, as a programme cut to the
// leader's end would start.
#ifndef TESSALY_CHECK_ACTION_TIMING_H
#define TESSALY_CHECK_ACTION_TIMING_H

#include <cstdint>
#include <optional>
#include <string>

#include "tessaly/check/decoded_media.h"
#include "tessaly/check/locate_leader.h"
#include "tessaly/units/timecode.h"

namespace tessaly::check {

struct FileFrame {
  std::int64_t frame = 0;            // the file's frame number
  std::optional<Timecode> timecode;  // by the file's timecode, when it has one
};

struct ActionTiming {
  std::optional<Timecode> fileTimecode;  // of the file's frame 0
  std::string timecodeProblem;           // why the file's timecode tag is none at its rate; empty when it is
  std::optional<FileFrame> two;          // the picture that shows the 2, if found
  std::optional<FileFrame> action;       // two seconds of timecode after the 2
  FileFrame afterLeader;                 // the frame after the leader's last
  bool twoSecondsBeforeAction = false;   // the 2 two seconds before the frame after the leader
};

ActionTiming TimeTheAction(const DecodedVideo& video, const LeaderPicture& picture);

}  // namespace tessaly::check

#endif
