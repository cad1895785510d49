// A build without libavfilter (the Windows build) has no bars and tone, so
// neither a master nor its head and tail.
#include "tessaly/commands/complaint.h"
#include "tessaly/commands/render_plan.h"

namespace tessaly {

int RunDeliver(const CommandLine&) { return Complain(kExitUsage, "the deliver command is not in this build"); }

int RenderMasterPart(const ClipSession&, const CommandLine&, const RenderPlan&, bool) {
  return Complain(kExitUsage, "--head and --tail are not in this build");
}

}  // namespace tessaly
