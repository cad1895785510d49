/*
 * Prints what a module registers as and what its importer answers for one clip at the command
 * line's rates. It opens a session without making settings and asks the importer directly, so a
 * clip the host would refuse to render is still described. The report goes to stdout and
 * complaints go to stderr.
 */
#include <cstdio>

#include "tessaly/commands.h"
#include "tessaly/host_session.h"

namespace tessaly {

int RunInfo(const CommandLine& line) {
  if (line.arguments.size() > 1) {
    std::fprintf(stderr, "tessaly: info takes one module at most\n");
    return kExitUsage;
  }
  // A module given as the command's argument wins over the command line's module option, and the
  // default path comes last.
  const std::string path = !line.arguments.empty() ? line.arguments[0] : line.module.value_or(DefaultModulePath());
  std::string why;
  auto session = HostSession::Open(path, kDefaultCacheBytes, &why);
  if (!session) {
    std::fprintf(stderr, "tessaly: %s\n", why.c_str());
    return kExitFailed;
  }
  const Registration& registration = session->module().registration();
  const Importer& importer = session->importer();
  const ClipInfo clip = importer.DescribeClip(line.rate, line.sampleRate);
  importer.DisposePlan(clip.plan);
  // Clip durations count units of 1/timeScale second, so dividing by the units in a frame gives
  // frames: 300300 units at 30000/1001 are 300. The cast in the printout drops a partial last
  // frame.
  const double frames = static_cast<double>(clip.clipDuration) / line.rate.frameDuration;

  std::printf("module:        %s\n", path.c_str());
  std::printf("display name:  %s\n", registration.displayName.c_str());
  std::printf("match name:    %s\n", registration.matchName.c_str());
  std::printf("category:      %s\n", registration.category.c_str());
  std::printf("file type:     %s\n", FourCharacters(importer.FileType()).c_str());
  std::printf("pixel format:  %s\n", PixelFormatName(importer.PixelFormat()).c_str());
  std::printf("clip duration: %d units of 1/%d s at %d/%d (%lld frames)\n", clip.clipDuration, line.rate.timeScale,
              line.rate.timeScale, line.rate.frameDuration, static_cast<long long>(frames));
  std::printf("audio:         %u channel%s, sample type %u, %lld samples at %g Hz\n", clip.audioChannels,
              clip.audioChannels == 1 ? "" : "s", clip.sampleType, static_cast<long long>(clip.audioDuration),
              static_cast<double>(line.sampleRate));
  return kExitOk;
}

}  // namespace tessaly
