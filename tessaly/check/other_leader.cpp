#include "tessaly/check/other_leader.h"

#include <algorithm>
#include <cmath>

#include "tessaly/check/check_sync.h"
#include "tessaly/check/find_blip.h"
#include "tessaly/check/pop_scan.h"

namespace tessaly::check {
namespace {

// The pop is looked for this far either side of where the scan found it.
constexpr double kPopReach = 0.3;
// Its first sample: the last one near silence (a hundredth of its peak)
// before the first at a quarter of it, looked for at most 1 ms back.
constexpr double kStarted = 0.25;
constexpr double kSilent = 0.01;
// A flash differs from the pictures either side by this much at least (in
// levels of 255, over the thumbnail), three times as much as they differ from
// each other, and lies within half a second of the pop.
constexpr double kFlashContrast = 24;
constexpr double kFlashReach = 0.5;
// Seconds: how far from the frame 2 s before the next hour a pop may lie to
// be judged against it.
constexpr double kMostOffsetByTheHour = 1.0;

double Contrast(const DecodedVideo& video, std::size_t before, std::size_t first, std::size_t last, std::size_t after) {
  const auto& at = [&video](std::size_t i) -> const Thumbnail& { return video.pictures[i].thumbnail; };
  // The flash is alike within, and the pictures either side are alike: a cut is no flash.
  const double inside = std::max(Distance(at(first), at(last)), Distance(at(before), at(after)));
  const double edge = std::min(Distance(at(before), at(first)), Distance(at(last), at(after)));
  return inside * 3 < edge ? edge : 0.0;
}

// A black picture: no cell brighter than this (limited range's black is 16).
constexpr float kBlackest = 40;

bool IsBlack(const Thumbnail& picture) {
  return *std::max_element(picture.luma.begin(), picture.luma.end()) <= kBlackest;
}

std::optional<Timecode> FileTimecode(const DecodedVideo& video) {
  const std::optional<TimecodeLabel> label = ParseTimecodeLabel(video.timecode);
  if (!label || RefuseTimecodeLabel(*label, video.rate)) return std::nullopt;
  return TimecodeOfLabel(*label, video.rate);
}

// Frames from `from` to `to`, round the 24 hours.
std::int64_t FramesBetween(const Timecode& from, const Timecode& to) {
  const std::int64_t day = FramesLater(Timecode{0, from.format}, -1).frame + 1;
  return ((to.frame - from.frame) % day + day) % day;
}

// The picture near the pop that is a flash in black: not black itself,
// black either side, and sharply apart from both; the nearest to the pop.
std::optional<std::size_t> FlashInBlack(const DecodedVideo& video, const PopOnset& pop) {
  const auto& pictures = video.pictures;
  std::optional<std::size_t> flash;
  for (std::size_t i = 1; i + 1 < pictures.size(); ++i) {
    if (std::abs(pictures[i].start - pop.time) > kFlashReach || IsBlack(pictures[i].thumbnail) ||
        !IsBlack(pictures[i - 1].thumbnail) || !IsBlack(pictures[i + 1].thumbnail) ||
        Contrast(video, i - 1, i, i, i + 1) <= kFlashContrast)
      continue;
    if (!flash || std::abs(pictures[i].start - pop.time) < std::abs(pictures[*flash].start - pop.time)) flash = i;
  }
  return flash;
}

}  // namespace

std::optional<PopOnset> MeasurePop(const DecodedAudio& audio, double around) {
  if (audio.channels.empty() || audio.sampleRate <= 0) return std::nullopt;
  const auto size = static_cast<std::int64_t>(audio.channels[0].size());
  const std::int64_t first = std::clamp<std::int64_t>(std::llround((around - kPopReach - audio.start) * audio.sampleRate), 0, size);
  const std::int64_t last = std::clamp<std::int64_t>(std::llround((around + kPopReach - audio.start) * audio.sampleRate), 0, size);
  std::optional<PopOnset> best;
  std::size_t bestRise = 0;
  for (std::size_t c = 0; c < audio.channels.size(); ++c)
    for (const int frequency : kPopFrequencies) {
      const ToneTrace trace = TraceTone(
          std::span<const float>(audio.channels[c].data() + first, static_cast<std::size_t>(last - first)), audio.sampleRate, frequency);
      if (trace.level < kQuietestTone || !trace.fromQuiet || (best && trace.level <= best->level)) continue;
      best = PopOnset{0, 0, static_cast<int>(c), frequency, trace.level};
      bestRise = static_cast<std::size_t>(first + trace.rise);
    }
  if (!best) return std::nullopt;
  const std::vector<float>& samples = audio.channels[static_cast<std::size_t>(best->channel)];
  std::size_t onset = bestRise;
  const std::size_t end = std::min(samples.size(), bestRise + static_cast<std::size_t>(audio.sampleRate / 100));
  while (onset < end && std::abs(samples[onset]) < kStarted * best->level) ++onset;
  const std::size_t earliest = onset - std::min(onset, static_cast<std::size_t>(audio.sampleRate / 1000));
  for (std::size_t i = onset; i > earliest; --i)
    if (std::abs(samples[i - 1]) <= kSilent * best->level) {
      onset = i - 1;
      break;
    }
  best->time = audio.start + static_cast<double>(onset) / audio.sampleRate;
  best->sample = (best->time - audio.origin) * audio.sampleRate;
  return best;
}

std::optional<PopMark> FindFlash(const DecodedVideo& video, const PopOnset& pop) {
  std::optional<PopMark> flash;
  double best = kFlashContrast;
  for (std::size_t i = 1; i + 1 < video.pictures.size(); ++i) {
    if (std::abs(video.pictures[i].start - pop.time) > kFlashReach) continue;
    // One frame, or two alike.
    for (std::size_t length = 1; length <= 2 && i + length < video.pictures.size(); ++length) {
      const double contrast = Contrast(video, i - 1, i, i + length - 1, i + length);
      if (contrast <= best) continue;
      best = contrast;
      flash = PopMark{video.pictures[i].frame, video.pictures[i].start, std::nullopt, pop.time - video.pictures[i].start};
    }
  }
  return flash;
}

std::optional<TimecodeMark> MarkByTimecode(const DecodedVideo& video, const PopOnset& pop, const std::optional<TimecodeLabel>& action) {
  const std::optional<Timecode> fileTimecode = FileTimecode(video);
  if (!fileTimecode) return std::nullopt;
  const Timecode start = *fileTimecode;
  const double fps = FramesPerSecond(video.rate);
  TimecodeMark mark;
  mark.actionGiven = action.has_value();
  if (action) {
    if (RefuseTimecodeLabel(*action, video.rate)) return std::nullopt;
    mark.action = TimecodeOfLabel(*action, video.rate);
  } else {
    const Timecode atPop = FramesLater(start, std::llround((pop.time - video.origin) * fps));
    TimecodeLabel hour{(LabelOf(atPop).hours + 1) % 24, 0, 0, 0, start.format.dropFrame};
    mark.action = TimecodeOfLabel(hour, video.rate);
  }
  const std::int64_t actionFrame = FramesBetween(start, mark.action);
  mark.two.frame = actionFrame - 2 * std::int64_t{NominalFramesPerSecond(video.rate)};
  mark.two.start = video.origin + static_cast<double>(mark.two.frame) / fps;
  mark.two.timecode = FramesLater(start, mark.two.frame);
  mark.two.offset = pop.time - mark.two.start;
  // The hour rule places a pop that lies about 2 s before an hour; one
  // further from it than half that is no 2 of that hour, and an offset
  // measured to it would be a verdict on nothing.
  if (!mark.actionGiven && std::abs(mark.two.offset) > kMostOffsetByTheHour) return std::nullopt;
  return mark;
}

Result<PopReport> JudgePop(const DecodedMedia& media, const PopOnset& pop, const std::optional<TimecodeLabel>& action,
                           double tolerance) {
  PopReport report{pop, FindFlash(media.video, pop), MarkByTimecode(media.video, pop, action), tolerance, false};
  const std::optional<Timecode> start = FileTimecode(media.video);
  if (report.flash && start) report.flash->timecode = FramesLater(*start, report.flash->frame);
  const PopMark* mark = report.flash ? &*report.flash : report.timecode ? &report.timecode->two : nullptr;
  if (mark == nullptr && action && !start)
    return Failure{"a pop, but no flash frame at it, and --first-frame needs the file's timecode to place it by"};
  if (mark == nullptr && start && !action)
    return Failure{"a pop, but no flash frame at it, and it is not 2 s before an hour of the file's timecode "
                   "(--first-frame names the first frame of action)"};
  if (mark == nullptr) return Failure{"a pop, but neither a flash frame at it nor a timecode to place it by"};
  report.inSync = !Beyond(mark->offset, tolerance);
  return report;
}

Result<TailReport> JudgeTailPop(const DecodedVideo& video, const PopOnset& pop, const std::optional<TimecodeLabel>& lastFrame,
                                double tolerance) {
  TailReport tail{pop, 0, lastFrame.has_value(), {}, std::nullopt, false};
  const std::optional<Timecode> start = FileTimecode(video);
  const auto& pictures = video.pictures;
  const std::optional<std::size_t> flash = FlashInBlack(video, pop);
  if (flash) {
    const DecodedPicture& picture = pictures[*flash];
    tail.flash = PopMark{picture.frame, picture.start, std::nullopt, pop.time - picture.start};
    if (start) tail.flash->timecode = FramesLater(*start, picture.frame);
  }
  if (lastFrame) {
    if (!start) return Failure{"--last-frame needs the file's timecode to place it by"};
    if (RefuseTimecodeLabel(*lastFrame, video.rate)) return Failure{"--last-frame is no timecode at the file's rate"};
    tail.lastFrameOfAction = FramesBetween(*start, TimecodeOfLabel(*lastFrame, video.rate));
  } else {
    // The black run the pop sounds in, the flash frame in it counted as
    // black: the picture before it is the last of the action.
    const auto inRun = [&](std::vector<DecodedPicture>::const_iterator picture) {
      return IsBlack(picture->thumbnail) || (flash && picture == pictures.begin() + static_cast<std::ptrdiff_t>(*flash));
    };
    auto at = std::upper_bound(pictures.begin(), pictures.end(), pop.time,
                               [](double time, const DecodedPicture& picture) { return time < picture.start; });
    if (at == pictures.begin() || !inRun(std::prev(at))) return Failure{"no black run at the tail pop to place it by"};
    --at;
    while (at != pictures.begin() && inRun(std::prev(at))) --at;
    if (at == pictures.begin()) return Failure{"the black run at the tail pop starts before the pictures read"};
    tail.lastFrameOfAction = std::prev(at)->frame;
  }
  const double fps = FramesPerSecond(video.rate);
  tail.mark.frame = tail.lastFrameOfAction + 1 + 2 * std::int64_t{NominalFramesPerSecond(video.rate)};
  tail.mark.start = video.origin + static_cast<double>(tail.mark.frame) / fps;
  if (start) tail.mark.timecode = FramesLater(*start, tail.mark.frame);
  tail.mark.offset = pop.time - tail.mark.start;
  tail.inSync = !Beyond(tail.Judged().offset, tolerance);
  return tail;
}

}  // namespace tessaly::check
