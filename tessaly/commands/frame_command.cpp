/*
 * Draws a single frame of the clip and writes it as a PNG. RunFrame settles the instant and checks
 * the options before it opens the session, so a usage error is answered without loading the
 * module. The frame then goes from the module into a buffer made here, and from there to the file.
 */
#include <cstdio>

#include "tessaly/base/printable_text.h"
#include "tessaly/commands/commands.h"
#include "tessaly/commands/complaint.h"
#include "tessaly/session/frame_buffer.h"
#include "tessaly/commands/command_session.h"
#include "tessaly/output/output_names.h"
#include "tessaly/output/png_file.h"

namespace tessaly {
namespace {

// A frame asked for with --frame is at the rate; --time is any instant.
std::optional<ClipTime> RequestedTime(const CommandLine& line) {
  // The frame number wins when both options are given. The result is empty if FrameTime cannot
  // express that frame.
  if (line.frame) return FrameTime(*line.frame, line.rate);
  return line.time;
}

}  // namespace

int RunFrame(const CommandLine& line) {
  if (!line.time && !line.frame) return Complain(kExitUsage, "frame needs --time T or --frame N");
  if (const Result<void> named = CheckExtension(*line.out, ".png"); !named) return Complain(kExitUsage, named.why());
  const std::optional<ClipTime> time = RequestedTime(line);
  // Only a frame number can lead here, since one of the two options is present and a given time is
  // returned as it is; that is why line.frame can be dereferenced.
  if (!time)
    return Complain(kExitUsage, "frame " + std::to_string(*line.frame) + " is beyond what the rate's time units can count");
  std::optional<ClipSession> session = OpenClipSession(line);
  if (!session) return kExitFailed;
  // An instant outside the clip is only warned about, and the exit code is still kExitOk if the
  // drawing and writing succeed.
  if (!session->clip.Contains(*time)) {
    char warning[160];
    std::snprintf(warning, sizeof warning, "warning: %g s is outside the clip (0 to %g s); the frame is drawn as the module draws it",
                  Seconds(*time), session->clip.Seconds());
    Tell(warning);
  }
  FrameBuffer frame = NewFrameBuffer(line.size, line.aspect);
  if (!frame)
    return Complain(kExitFailed, "no frame buffer of " + std::to_string(line.size.width) + "x" +
                                     std::to_string(line.size.height) + " can be made");
  if (const Result<void> drawn = DrawFrame(session->host->importer(), time->time, time->timeScale, frame.get(), session->settings);
      !drawn)
    return Complain(kExitFailed, drawn.why());
  if (const Result<void> written = WritePng(frame.get(), *line.out); !written) return Complain(kExitFailed, written.why());
  std::printf("wrote %s: the frame at %g s (%d/%d), %dx%d\n", PrintablePath(*line.out).c_str(), Seconds(*time), time->time,
              time->timeScale, line.size.width, line.size.height);
  return kExitOk;
}

}  // namespace tessaly
