// Timecode as editors write it, HH:MM:SS:FF, or HH:MM:SS;FF for drop-frame.
// A timecode counts frames at the rate's nominal whole number of frames a
// second (24 at 23.976, 30 at 29.97), so at a rate of 1001 units it runs a
// little slower than the clock; drop-frame skips labels to keep in step with
// the clock at 29.97 and 59.94. Timecodes run from 00:00:00:00 and wrap at 24 hours.
#ifndef TESSALY_UNITS_TIMECODE_H
#define TESSALY_UNITS_TIMECODE_H

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "tessaly/units/units.h"

namespace tessaly {

struct TimecodeFormat {
  int framesPerSecond = 30;  // the nominal rate the labels count
  bool dropFrame = false;
};

// The rate's frames a second rounded to a whole number, as timecode counts them.
int NominalFramesPerSecond(FrameRate rate);
// Whether drop-frame labels keep step with the clock at this rate: 29.97 and 59.94.
bool TakesDropFrame(FrameRate rate);

// A label as written, before it is held against a rate.
struct TimecodeLabel {
  int hours = 0;
  int minutes = 0;
  int seconds = 0;
  int frames = 0;
  bool dropFrame = false;  // ';' before the frames
};

// "01:00:00:00", "00:59:49;00"; nothing for text of any other shape.
std::optional<TimecodeLabel> ParseTimecodeLabel(std::string_view text);
// Why the label is no timecode at this rate: a field out of its range,
// drop-frame at a rate it does not fit, a label drop-frame skips. Nothing when it is one.
std::optional<std::string> RefuseTimecodeLabel(const TimecodeLabel& label, FrameRate rate);

struct Timecode {
  std::int64_t frame = 0;  // frames since 00:00:00:00, under 24 hours of them
  TimecodeFormat format;
};

// The label's frame at the rate; the label must be one (RefuseTimecodeLabel).
Timecode TimecodeOfLabel(const TimecodeLabel& label, FrameRate rate);
TimecodeLabel LabelOf(const Timecode& timecode);
// "01:00:00:00", or "01:00:00;00" in drop-frame.
std::string TimecodeText(const Timecode& timecode);
// count frames later (earlier when below 0), round the 24 hours.
Timecode FramesLater(const Timecode& timecode, std::int64_t count);

}  // namespace tessaly

#endif
