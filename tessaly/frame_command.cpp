/*
 * Draws one instant of the clip with the module and writes it as a PNG. Arguments are checked
 * before the session is opened, so mistakes in them return kExitUsage, while failures from there
 * on return kExitFailed. The steps share one why string, printed as soon as a step fails.
 */
#include <cstdio>

#include "tessaly/commands.h"
#include "tessaly/frame_buffer.h"
#include "tessaly/host_session.h"
#include "tessaly/output/output_names.h"
#include "tessaly/png_file.h"

namespace tessaly {
namespace {

// A frame asked for with --frame is at the rate; --time is any instant.
std::optional<ClipTime> RequestedTime(const CommandLine& line) {
  // With both options given, the frame number wins. The result is empty when FrameTime cannot
  // express that frame.
  if (line.frame) return FrameTime(*line.frame, line.rate);
  return line.time;
}

}  // namespace

int RunFrame(const CommandLine& line) {
  if (!line.time && !line.frame) {
    std::fprintf(stderr, "tessaly: frame needs --time T or --frame N\n");
    return kExitUsage;
  }
  std::string why;
  if (!CheckExtension(*line.out, ".png", &why)) {
    std::fprintf(stderr, "tessaly: %s\n", why.c_str());
    return kExitUsage;
  }
  const std::optional<ClipTime> time = RequestedTime(line);
  // Only a frame number can lead here, since a given time is returned as it is; so line.frame
  // holds a value for the message.
  if (!time) {
    std::fprintf(stderr, "tessaly: frame %lld is beyond what the rate's time units can count\n",
                 static_cast<long long>(*line.frame));
    return kExitUsage;
  }
  SettingsBytes settings{};
  auto session = OpenCommandSession(line, settings);
  if (!session) return kExitFailed;
  const std::optional<ClipLength> clip = session->DescribeClip(line.rate, line.sampleRate, &why);
  if (!clip) {
    std::fprintf(stderr, "tessaly: %s\n", why.c_str());
    return kExitFailed;
  }
  // Only a warning: the drawing goes on and the command can still succeed.
  if (!clip->Contains(*time))
    std::fprintf(stderr,
                 "tessaly: warning: %g s is outside the clip (0 to %g s); the frame is drawn as the module draws it\n",
                 Seconds(*time), clip->Seconds());
  FrameBuffer frame = NewFrameBuffer(line.size, line.aspect);
  if (!frame) {
    std::fprintf(stderr, "tessaly: no frame buffer of %dx%d can be made\n", line.size.width, line.size.height);
    return kExitFailed;
  }
  // The order matters: a failed draw skips WritePng, and why holds the message of whichever step
  // failed.
  if (!DrawFrame(session->importer(), time->time, time->timeScale, frame.get(), settings, &why) ||
      !WritePng(frame.get(), *line.out, &why)) {
    std::fprintf(stderr, "tessaly: %s\n", why.c_str());
    return kExitFailed;
  }
  std::printf("wrote %s: the frame at %g s (%d/%d), %dx%d\n", line.out->c_str(), Seconds(*time), time->time,
              time->timeScale, line.size.width, line.size.height);
  return kExitOk;
}

}  // namespace tessaly
