// tessaly render in a build without video libraries: a video file is
// refused before the module is loaded; a folder renders as in every build.
#include "tessaly/commands/render_plan.h"

namespace tessaly {

Result<void> CheckVideoFileOutput(const CommandLine&, const std::string& out) {
  return Failure{out + ": render to a video file is not in this build; render a folder DIR/ for PNG frames and leader.wav"};
}

// Never reached: the command line of this build has no --like.
Result<LikeProgrammeTaken> TakeLikeProgramme(const CommandLine&, const std::string&) {
  return Failure{"--like is not in this build"};
}

// Never reached: CheckVideoFileOutput refuses every video file first.
int RenderVideoFile(const HostSession&, const SettingsBytes&, const CommandLine&, const RenderPlan&,
                    const std::vector<float>&) {
  return kExitUsage;
}

}  // namespace tessaly
