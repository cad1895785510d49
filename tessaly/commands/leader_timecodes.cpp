#include "tessaly/commands/leader_timecodes.h"

#include "leader/leader_clock.h"

namespace tessaly {
namespace {

// By convention a programme's first frame of action is at the hour.
constexpr TimecodeLabel kProgrammeStart{1, 0, 0, 0, false};

}  // namespace

LeaderTimecodes TimecodesOf(const std::optional<Timecode>& given, const ClipLength& clip) {
  const Timecode first = given.value_or(FramesLater(TimecodeOfLabel(kProgrammeStart, clip.rate), -clip.frameCount));
  const auto at = [&](int second) { return FramesLater(first, FirstFrameOfSecond(second, clip.rate)); };
  // The card's own first frame: the first to start within its first sub-step,
  // a frame before the count's first second at rates whose frames fall there.
  const std::int64_t cardFrame = FirstFrameAtOrAfter(
      std::int64_t{tallyreel::kPictureStartSecond} * tallyreel::kSubStepsPerSecond + tallyreel::kPictureStartSubStep,
      tallyreel::kSubStepsPerSecond, clip.rate);
  return {first, FramesLater(first, cardFrame), at(tallyreel::SecondOfNumeral(2)), FramesLater(first, clip.frameCount)};
}

}  // namespace tessaly
