/*
 * Works out where each part of a master's head falls, as frame counts from the first frame of
 * bars. A row of kLayouts gives the defaults as seconds of labels before the action, options
 * replace them one by one, and the labels become frame numbers whose differences place the parts.
 * The parts must then follow in order without overlap: bars, slate, countdown, action. The tail
 * needs nothing but the rate.
 */
#include "tessaly/delivery/layouts.h"

#include <cmath>

#include "tessaly/base/parse_number.h"
#include "tessaly/base/word_list.h"

namespace tessaly::delivery {
namespace {

// The label so many seconds before the hour; a drop-frame label that is
// skipped (the first two of most minutes) becomes the first one shown.
TimecodeLabel LabelBefore(int hour, int seconds, bool dropFrame, FrameRate rate) {
  const int total = hour * 3600 - seconds;
  TimecodeLabel label{total / 3600, total / 60 % 60, total % 60, 0, dropFrame};
  // At a nominal 30 the first label shown is frame 2, at 60 frame 4. So 120 seconds before hour 1
  // gives 00:58:00:02 in drop-frame, while minute 50 would keep frame 00.
  if (dropFrame && label.seconds == 0 && label.minutes % 10 != 0) label.frames = NominalFramesPerSecond(rate) / 15;
  return label;
}

Result<Timecode> TimecodeGiven(const char* option, const std::string& text, FrameRate rate) {
  std::optional<TimecodeLabel> label = ParseTimecodeLabel(text);
  if (!label) return Failure{std::string(option) + " " + text + ": not HH:MM:SS:FF"};
  if (const std::optional<std::string> why = RefuseTimecodeLabel(*label, rate))
    return Failure{std::string(option) + " " + text + ": " + *why};
  return TimecodeOfLabel(*label, rate);
}

Result<std::int64_t> FramesGiven(const char* option, const std::optional<std::string>& text, int seconds, FrameRate rate) {
  double given = seconds;
  if (text && (!ParseNumber(*text, given) || !std::isfinite(given) || given < 0 || given > 3600))
    return Failure{std::string(option) + " needs seconds from 0 to 3600, not '" + *text + "'"};
  // Seconds count at the nominal rate, as labels do: 60 seconds at 29.97 are 1800 frames.
  // Fractions round to the nearest frame.
  return static_cast<std::int64_t>(std::llround(given * NominalFramesPerSecond(rate)));
}

}  // namespace

std::vector<std::string> LayoutNames() {
  std::vector<std::string> names;
  for (const LayoutRow& row : kLayouts) names.emplace_back(row.name);
  return names;
}

Result<HeadTimes> LayHead(const DeliveryOptions& options, FrameRate rate, bool dropFrame, std::int64_t leaderFrames,
                          std::optional<double> level) {
  const std::string name = options.layout.value_or(kLayouts[0].name);
  const LayoutRow* row = nullptr;
  for (const LayoutRow& candidate : kLayouts)
    if (name == candidate.name) row = &candidate;
  if (row == nullptr) return Failure{"--layout needs " + ListOf(LayoutNames(), " or ") + ", not '" + name + "'"};
  const bool drop = dropFrame && TakesDropFrame(rate);
  // A time given is taken as its own label says; a default is counted back from the row's hour,
  // not from an --action-at.
  auto at = [&](const char* option, const std::optional<std::string>& given, int before) -> Result<Timecode> {
    if (given) return TimecodeGiven(option, *given, rate);
    return TimecodeOfLabel(LabelBefore(row->actionHour, before, drop, rate), rate);
  };
  const Result<Timecode> action = at("--action-at", options.actionAt, 0);
  const Result<Timecode> bars = at("--bars-at", options.barsAt, row->barsBefore);
  const Result<Timecode> slate = at("--slate-at", options.slateAt, row->slateBefore);
  const Result<std::int64_t> barsFrames = FramesGiven("--bars-for", options.barsFor, row->barsSeconds, rate);
  const Result<std::int64_t> slateFrames = FramesGiven("--slate-for", options.slateFor, row->slateSeconds, rate);
  // Checked before the first dereference below; the first failure in this order is the one told.
  for (const Result<Timecode>* given : {&action, &bars, &slate})
    if (!*given) return given->failure();
  if (!barsFrames) return barsFrames.failure();
  if (!slateFrames) return slateFrames.failure();
  HeadTimes head;
  head.layout = row->name;
  head.level = level.value_or(row->lineUpLevel);
  head.start = *bars;
  head.action = *action;
  head.barsFrames = *barsFrames;
  // For "us" at a nominal 30 without drop-frame: the slate is at frame 2700, the action at 3600,
  // and the slate's 450 frames end at 3150, which leaves room for a leader of up to 450 frames.
  head.slateFirst = slate->frame - bars->frame;
  head.slateFrames = *slateFrames;
  head.frames = action->frame - bars->frame;
  head.leaderFirst = head.frames - leaderFrames;
  const std::string barsEnd = TimecodeText(FramesLater(head.start, head.barsFrames));
  if (head.frames < leaderFrames)
    return Failure{"bars and tone at " + TimecodeText(head.start) + " start after the countdown does, at " +
                   TimecodeText(FramesLater(head.action, -leaderFrames))};
  // Also catches a slate placed before the bars start, as slateFirst is then negative. With the
  // next check it keeps bars out of the countdown too.
  if (head.slateFirst < head.barsFrames)
    return Failure{"the slate at " + TimecodeText(*slate) + " starts before bars and tone end, at " + barsEnd};
  if (head.slateFirst + head.slateFrames > head.leaderFirst)
    return Failure{"the slate at " + TimecodeText(*slate) + " runs into the countdown at " +
                   TimecodeText(FramesLater(head.action, -leaderFrames))};
  return head;
}

TailTimes LayTail(FrameRate rate) {
  const std::int64_t second = NominalFramesPerSecond(rate);
  // At a nominal 30 the pop is frame 60 and the tail 121 frames: 60 black, the flash, 60 black.
  return {kTailPopSeconds * second, kTailPopSeconds * second + 1 + kTailBlackAfterPopSeconds * second};
}

}  // namespace tessaly::delivery
