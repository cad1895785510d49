// What a render writes, shared by its two forms: PNG frames in a folder, and
// a video file.
#ifndef TESSALY_COMMANDS_RENDER_PLAN_H
#define TESSALY_COMMANDS_RENDER_PLAN_H

#include <optional>
#include <string>
#include <vector>

#include "tessaly/media/container_formats.h"
#include "tessaly/session/clip_length.h"
#include "tessaly/commands/commands.h"
#include "tessaly/commands/command_session.h"
#include "tessaly/pipeline/interrupt.h"
#include "tessaly/pipeline/render_pipeline.h"

namespace tessaly {

struct RenderPlan {
  std::string out;
  bool folder;
  ClipLength clip;
  unsigned threads;
  std::optional<PictureTags> tags;      // a programme's, in place of the size's own
  std::optional<std::string> profile;  // a programme's codec profile by libav's name, in place of the codec's own
  int soundBits = 0;                   // a programme's sound depth (0: the container's own)
};

// --like: the command line with the programme file's format taken in where
// no option after --like says otherwise, the tags no option can say, and
// the programme's first frame of action when the file has a timecode (the
// leader then starts its length before). One line why not when the file
// cannot be read or its format cannot be taken.
struct LikeProgrammeTaken {
  CommandLine line;  // its out the file to write
  std::optional<PictureTags> tags;
  std::optional<std::string> profile;
  int soundBits = 0;
  std::optional<Timecode> programmeStart;
  // "like prog.mov: 1920x1080 at 25, ..., .mov ProRes", the leader's timecode to follow.
  std::string summary;
};
Result<LikeProgrammeTaken> TakeLikeProgramme(const CommandLine& line, const std::string& out);

RenderJob JobFor(const HostSession& session, const SettingsBytes& settings, const CommandLine& line,
                 const RenderPlan& plan);
// Says how far an interrupted render came and what was done with its output;
// the exit status for the signal that stopped it.
int ReportStop(const RenderOutcome& outcome, const RenderPlan& plan, const std::string& removed,
               const InterruptRequest& interrupt);

// The video file form: the checks that need no module, then the render.
Result<void> CheckVideoFileOutput(const CommandLine& line, const std::string& out);
int RenderVideoFile(const HostSession& session, const SettingsBytes& settings, const CommandLine& line,
                    const RenderPlan& plan, const std::vector<float>& sound);

// render --head or --tail: a master's part alone, its labels in drop-frame where told.
int RenderMasterPart(const ClipSession& session, const CommandLine& line, const RenderPlan& plan, bool dropFrame);

}  // namespace tessaly

#endif
