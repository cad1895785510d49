// A leader this module did not make: a pop (a short 1 kHz burst) judged
// against what the file itself says of where it belongs, a flash frame at
// the pop (a picture unlike both its neighbours) and the frame two seconds
// of timecode before the first frame of action.
#ifndef TESSALY_CHECK_OTHER_LEADER_H
#define TESSALY_CHECK_OTHER_LEADER_H

#include <cstdint>
#include <optional>
#include <string>

#include "tessaly/base/result.h"
#include "tessaly/check/decoded_media.h"
#include "tessaly/units/timecode.h"

namespace tessaly::check {

struct PopOnset {
  double time = 0;    // seconds, the pop's first sample
  double sample = 0;  // counted from the stream's first sample
  int channel = 0;
  int frequency = 0;
  double level = 0;   // the tone's peak, 1 for full scale
};

// The pop's first sample in the sound held, near `around` seconds.
std::optional<PopOnset> MeasurePop(const DecodedAudio& audio, double around);

// A frame the pop is held against, and how far the pop lies from its start.
struct PopMark {
  std::int64_t frame = 0;
  double start = 0;                  // seconds
  std::optional<Timecode> timecode;  // by the file's timecode
  double offset = 0;                 // pop − start, seconds: below 0 the sound is early
};

// The picture of one or two frames at the pop that differs sharply from the
// pictures either side, among the consecutive pictures held.
std::optional<PopMark> FindFlash(const DecodedVideo& video, const PopOnset& pop);

struct TimecodeMark {
  PopMark two;          // two seconds of timecode before the first frame of action
  Timecode action;      // the first frame of action
  bool actionGiven = false;  // named on the command line, not the next hour
};

// The frame two seconds before the first frame of action by the file's
// timecode: `action`, or the hour after the pop. Nothing without a timecode.
std::optional<TimecodeMark> MarkByTimecode(const DecodedVideo& video, const PopOnset& pop, const std::optional<TimecodeLabel>& action);

struct PopReport {
  PopOnset pop;
  std::optional<PopMark> flash;
  std::optional<TimecodeMark> timecode;
  double tolerance = 0;
  bool inSync = false;  // by the flash frame when there is one, else by the timecode
};

// Judged by the flash frame where there is one, else by the timecode; why not when neither is there.
Result<PopReport> JudgePop(const DecodedMedia& media, const PopOnset& pop, const std::optional<TimecodeLabel>& action,
                           double tolerance);

// The tail pop, 2 s after the programme's last frame of action, which the
// black run the pop sounds in starts after, or the timecode named. A flash
// frame in the run (one picture set sharply apart from the black either
// side of it, near the pop) belongs to the run, and the pop is judged by it.
struct TailReport {
  PopOnset pop;
  std::int64_t lastFrameOfAction = 0;
  bool byTimecode = false;  // the last frame named on the command line, not found by the black run
  PopMark mark;             // the frame that starts 2 s after the last frame of action ends
  std::optional<PopMark> flash;
  bool inSync = false;      // by the flash frame when there is one, else by `mark`
  const PopMark& Judged() const { return flash ? *flash : mark; }
};

// Why not when neither a black run nor `lastFrame` places the pop. The
// pictures held are consecutive, from some seconds before the pop.
Result<TailReport> JudgeTailPop(const DecodedVideo& video, const PopOnset& pop, const std::optional<TimecodeLabel>& lastFrame,
                                double tolerance);

}  // namespace tessaly::check

#endif
