#include "tessaly/commands/leader_timecodes.h"

#include "leader/leader_clock.h"

namespace tessaly {
namespace {

// By convention a programme's first frame of action is at the hour.
constexpr TimecodeLabel kProgrammeStart{1, 0, 0, 0, false};

}  // namespace

LeaderTimecodes TimecodesOf(const std::optional<Timecode>& given, const ClipLength& clip) {
  const Timecode first = given.value_or(FramesLater(TimecodeOfLabel(kProgrammeStart, clip.rate), -clip.frameCount));
  // The picture start card stands in place of the 8, at the first count second.
  const auto at = [&](int second) { return FramesLater(first, FirstFrameOfSecond(second, clip.rate)); };
  return {first, at(tallyreel::kFirstCountdownSecond), at(tallyreel::SecondOfNumeral(2)),
          FramesLater(first, clip.frameCount)};
}

}  // namespace tessaly
