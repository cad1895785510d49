/*
 * Turns a located leader and the video's timecode tag into file frames, each with its timecode
 * when the tag is usable. The tag is settled first because At stamps the later frames from it;
 * without one the frame numbers are still worked out.
 */
#include "tessaly/check/action_timing.h"

#include "tessaly/check/count_frames.h"

namespace tessaly::check {
namespace {

// The 2 is shown two seconds before the first frame of action.
constexpr int kSecondsFromTwoToAction = 2;

FileFrame At(std::int64_t frame, const std::optional<Timecode>& fileTimecode) {
  FileFrame at{frame, std::nullopt};
  if (fileTimecode) at.timecode = FramesLater(*fileTimecode, frame);
  return at;
}

}  // namespace

ActionTiming TimeTheAction(const DecodedVideo& video, const LeaderPicture& picture) {
  ActionTiming timing;
  if (!video.timecode.empty()) {
    const std::optional<TimecodeLabel> label = ParseTimecodeLabel(video.timecode);
    const std::optional<std::string> refusal =
        label ? RefuseTimecodeLabel(*label, video.rate) : std::optional<std::string>("not HH:MM:SS:FF");
    if (refusal)
      timing.timecodeProblem = *refusal;
    else
      timing.fileTimecode = TimecodeOfLabel(*label, video.rate);
  }
  timing.afterLeader = At(picture.firstFrame + FirstFrameOfSecond(kLeaderSeconds, video.rate), timing.fileTimecode);
  const auto& two = picture.countFrames[static_cast<std::size_t>(kCountSeconds - 1)];
  // Without the 2 there is nothing to count from: action stays empty and twoSecondsBeforeAction
  // false.
  if (!two) return timing;
  timing.two = At(two->frame, timing.fileTimecode);
  // Counted in nominal frames, as timecode counts: at 25 frames a second this is 50, so a 2 on
  // frame 300 puts the action on frame 350.
  const std::int64_t later = std::int64_t{kSecondsFromTwoToAction} * NominalFramesPerSecond(video.rate);
  timing.action = At(two->frame + later, timing.fileTimecode);
  timing.twoSecondsBeforeAction = timing.action->frame == timing.afterLeader.frame;
  return timing;
}

}  // namespace tessaly::check
