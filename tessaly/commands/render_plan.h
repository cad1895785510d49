// What a render writes, shared by its two forms: PNG frames in a folder, and
// a video file.
#ifndef TESSALY_COMMANDS_RENDER_PLAN_H
#define TESSALY_COMMANDS_RENDER_PLAN_H

#include <string>
#include <vector>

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
};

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

}  // namespace tessaly

#endif
