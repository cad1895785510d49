/*
 * Converts between timecode labels and frame counts, including drop-frame, where some labels are
 * skipped but no frames are. Text goes through ParseTimecodeLabel for its shape,
 * RefuseTimecodeLabel for its ranges at a given rate, and TimecodeOfLabel for the count. LabelOf
 * and TimecodeText go the other way, and FramesLater moves a count around a 24-hour day. The count
 * and its format travel together in a Timecode, because the same count reads differently in
 * another format.
 */
#include "tessaly/units/timecode.h"

#include <charconv>
#include <cstdio>

namespace tessaly {
namespace {

constexpr int kMinutesPerHour = 60;
constexpr int kSecondsPerMinute = 60;
constexpr int kHoursPerDay = 24;
constexpr int kDropFrameDecade = 10;  // every tenth minute keeps all its labels

// Labels drop-frame skips at the start of each other minute: 2 at 30, 4 at 60.
int DroppedPerMinute(const TimecodeFormat& format) { return format.dropFrame ? format.framesPerSecond / 15 : 0; }

// Ten minutes is the shortest span after which the drop pattern repeats: at 30 drop-frame, 18000
// labels less 2 * 9 skipped leave 17982 frames.
std::int64_t FramesPerTenMinutes(const TimecodeFormat& format) {
  return std::int64_t{format.framesPerSecond} * kSecondsPerMinute * kDropFrameDecade -
         std::int64_t{DroppedPerMinute(format)} * (kDropFrameDecade - 1);
}

// At 30 drop-frame this is 17982 * 6 * 24 = 2589408.
std::int64_t FramesPerDay(const TimecodeFormat& format) {
  return FramesPerTenMinutes(format) * (kMinutesPerHour / kDropFrameDecade) * kHoursPerDay;
}

bool ReadField(std::string_view text, int& value) {
  // from_chars alone would accept a minus sign. An empty field passes this loop but fails in
  // from_chars.
  for (const char c : text)
    if (c < '0' || c > '9') return false;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size();
}

TimecodeFormat FormatAt(FrameRate rate, bool dropFrame) { return {NominalFramesPerSecond(rate), dropFrame}; }

}  // namespace

int NominalFramesPerSecond(FrameRate rate) {
  // Rounds to the nearest whole rate: 30000 over 1001 gives 30500 / 1001 = 30. Very slow rates are
  // held at 1 so that later divisions by the rate work. The frame duration must not be zero.
  const std::int64_t rounded = (std::int64_t{rate.timeScale} + rate.frameDuration / 2) / rate.frameDuration;
  return static_cast<int>(rounded < 1 ? 1 : rounded);
}

bool TakesDropFrame(FrameRate rate) {
  // Only these two run 1000/1001 of their labels' rate, the slip drop-frame makes up.
  return std::int64_t{rate.timeScale} * 1001 == std::int64_t{rate.frameDuration} * 30000 ||
         std::int64_t{rate.timeScale} * 1001 == std::int64_t{rate.frameDuration} * 60000;
}

// Checks the shape only. A label such as 99:99:99:99 parses, and its ranges are left to
// RefuseTimecodeLabel.
std::optional<TimecodeLabel> ParseTimecodeLabel(std::string_view text) {
  // HH:MM:SS:FF or HH:MM:SS;FF, two digits a field; three for the frames at
  // 100 frames a second and more.
  if ((text.size() != 11 && text.size() != 12) || text[2] != ':' || text[5] != ':' || (text[8] != ':' && text[8] != ';')) return std::nullopt;
  TimecodeLabel label;
  label.dropFrame = text[8] == ';';
  if (!ReadField(text.substr(0, 2), label.hours) || !ReadField(text.substr(3, 2), label.minutes) ||
      !ReadField(text.substr(6, 2), label.seconds) || !ReadField(text.substr(9), label.frames))
    return std::nullopt;
  return label;
}

// Returns the reason a label cannot exist at this rate, or nothing when it can.
std::optional<std::string> RefuseTimecodeLabel(const TimecodeLabel& label, FrameRate rate) {
  const TimecodeFormat format = FormatAt(rate, label.dropFrame);
  if (label.dropFrame && !TakesDropFrame(rate))
    return "drop-frame (';' before the frames) is for 29.97 and 59.94, not " + FrameRateName(rate);
  if (label.hours >= kHoursPerDay) return "hours run from 00 to 23";
  if (label.minutes >= kMinutesPerHour) return "minutes run from 00 to 59";
  if (label.seconds >= kSecondsPerMinute) return "seconds run from 00 to 59";
  if (label.frames >= format.framesPerSecond)
    return "frames run from 00 to " + std::to_string(format.framesPerSecond - 1) + " at " + FrameRateName(rate);
  // At 29.97, 00:01:00;00 is refused while 00:10:00;00 stands. Without drop-frame the skipped
  // count is 0, so this never holds.
  if (label.seconds == 0 && label.minutes % kDropFrameDecade != 0 && label.frames < DroppedPerMinute(format))
    return "drop-frame skips frames 00 to " + std::to_string(DroppedPerMinute(format) - 1) +
           " at the start of each minute but every tenth";
  return std::nullopt;
}

// Expects a label that RefuseTimecodeLabel let through; a skipped one such as 00:01:00;00 would
// get the count that belongs to 00:00:59;28.
Timecode TimecodeOfLabel(const TimecodeLabel& label, FrameRate rate) {
  const TimecodeFormat format = FormatAt(rate, label.dropFrame);
  const std::int64_t minutes = std::int64_t{label.hours} * kMinutesPerHour + label.minutes;
  const std::int64_t counted =
      (minutes * kSecondsPerMinute + label.seconds) * format.framesPerSecond + label.frames;
  // Each minute begun skips labels except every tenth. At 30 drop-frame, 00:10:00;00 counts 18000
  // labels less 2 * (10 - 1), giving frame 17982.
  const std::int64_t skipped = DroppedPerMinute(format) * (minutes - minutes / kDropFrameDecade);
  return {counted - skipped, format};
}

TimecodeLabel LabelOf(const Timecode& timecode) {
  const TimecodeFormat& format = timecode.format;
  std::int64_t counted = timecode.frame;
  if (const int dropped = DroppedPerMinute(format); dropped != 0) {
    // Put back the labels skipped before this frame: all of each whole ten
    // minutes' worth, and those of the minutes begun since the last tenth.
    const std::int64_t decade = FramesPerTenMinutes(format);
    // The length of a minute that skips labels, 1798 frames at 30 drop-frame.
    const std::int64_t perMinute = std::int64_t{format.framesPerSecond} * kSecondsPerMinute - dropped;
    const std::int64_t decades = counted / decade;
    const std::int64_t within = counted % decade;
    // The first minute of each ten keeps all its labels and is longer by the dropped count, hence
    // the subtraction before dividing. Frame 1799 gives 1797 / 1798 = 0 and stays 00:00:59;29;
    // frame 1800 gives 1798 / 1798 = 1, becomes 1802 and reads 00:01:00;02.
    counted += dropped * (kDropFrameDecade - 1) * decades + (within < dropped ? 0 : dropped * ((within - dropped) / perMinute));
  }
  TimecodeLabel label;
  label.dropFrame = format.dropFrame;
  label.frames = static_cast<int>(counted % format.framesPerSecond);
  const std::int64_t seconds = counted / format.framesPerSecond;
  label.seconds = static_cast<int>(seconds % kSecondsPerMinute);
  label.minutes = static_cast<int>(seconds / kSecondsPerMinute % kMinutesPerHour);
  // Hours do not wrap here, so they stay below 24 only for a frame within one day.
  label.hours = static_cast<int>(seconds / (kSecondsPerMinute * kMinutesPerHour));
  return label;
}

std::string TimecodeText(const Timecode& timecode) {
  const TimecodeLabel label = LabelOf(timecode);
  char text[40];
  // Three digits for the frames at 100 frames a second and more, as each label there needs.
  std::snprintf(text, sizeof text, "%02d:%02d:%02d%c%0*d", label.hours, label.minutes, label.seconds,
                label.dropFrame ? ';' : ':', timecode.format.framesPerSecond > 100 ? 3 : 2, label.frames);
  return text;
}

Timecode FramesLater(const Timecode& timecode, std::int64_t count) {
  const std::int64_t day = FramesPerDay(timecode.format);
  // The remainder of a negative count is negative, so a day is added before the final wrap. One
  // frame before 0 at 30 drop-frame is 2589407, which reads 23:59:59;29.
  const std::int64_t frame = (timecode.frame + count % day + day) % day;
  return {frame, timecode.format};
}

}  // namespace tessaly
