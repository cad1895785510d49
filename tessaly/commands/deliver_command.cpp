// tessaly deliver PROGRAMME --out MASTER: the head made in the programme's
// own format, the programme's packets copied behind it untouched, then the
// tail; and render --head / --tail, the parts alone.
#include <algorithm>

#include "tessaly/delivery/programme_copy.h"
#include "tessaly/media/container_formats.h"
#include "tessaly/commands/complaint.h"
#include "tessaly/commands/master_file.h"
#include "tessaly/commands/render_plan.h"

namespace tessaly {
namespace {

// The head's leader is rendered on at most so many threads: each holds
// about 18 MB at 1080p, so that on every CPU of a large machine a master's
// peak would grow past 600 MB (563 MB on 12, 489 MB on 8, for 0.2 s more).
constexpr unsigned kMostMasterThreads = 8;

}  // namespace

int RunDeliver(const CommandLine& given) {
  const std::string& path = given.arguments.at(0);
  const std::string out = *given.out;
  Result<delivery::Programme> programme = delivery::Programme::Open(path);
  if (!programme) return Complain(kExitFailed, programme.why());
  if (const std::optional<std::string> why = programme->RefusePictures()) return Complain(kExitFailed, *why);
  // The programme's format, taken as render --like takes it; the master is
  // the file --out names.
  CommandLine like = given;
  like.like.emplace();
  like.like->path = path;
  like.like->keepsOut = true;
  Result<LikeProgrammeTaken> taken = TakeLikeProgramme(like, out);
  if (!taken) return Complain(kExitFailed, taken.why());
  CommandLine line = taken->line;
  if (const Result<void> checked = CheckVideoFileOutput(line, out); !checked) return Complain(kExitUsage, checked.why());
  const std::optional<ClipSession> session = OpenClipSession(line);
  if (!session) return kExitFailed;
  const RenderPlan plan{out, false, session->clip, std::min(RenderThreads(line), kMostMasterThreads), taken->tags,
                        taken->profile, taken->soundBits};
  MasterParts parts;
  parts.programme = &*programme;
  parts.dropFrame = taken->programmeStart && taken->programmeStart->format.dropFrame;
  parts.taken = taken->summary;
  return WriteMaster(*session, line, plan, parts);
}

int RenderMasterPart(const ClipSession& session, const CommandLine& line, const RenderPlan& plan, bool dropFrame) {
  MasterParts parts;
  parts.head = line.head;
  parts.tail = line.tail;
  parts.dropFrame = dropFrame || (line.timecode && line.timecode->format.dropFrame);
  return WriteMaster(session, line, plan, parts);
}

}  // namespace tessaly
