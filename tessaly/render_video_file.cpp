// tessaly render into a video file: the frames encoded through FFmpeg's
// libraries with the sound beside them.
#include <cstdio>
#include <filesystem>

#include "tessaly/media/read_media.h"
#include "tessaly/media/video_file.h"
#include "tessaly/output/output_names.h"
#include "tessaly/pipeline/interrupt.h"
#include "tessaly/pipeline/progress.h"
#include "tessaly/pipeline/video_sink.h"
#include "tessaly/render_plan.h"

namespace tessaly {

// Settles the container from the extension, then the codec, then whether the two can hold this
// size and sample rate. The reason is written only when the answer is false.
bool CheckVideoFileOutput(const CommandLine& line, const std::string& out, std::string* why) {
  const std::optional<ContainerChoice> container = ContainerFor(LowerExtension(out));
  if (!container) {
    *why = out + ": a leader file is " + ContainerExtensions() + ", or a folder DIR/ for PNG frames";
    return false;
  }
  // Without --codec the container's own codec is used. That default must be a name VideoCodecNamed
  // knows, because the message below reads line.codec.
  const std::optional<VideoCodecChoice> codec = VideoCodecNamed(line.codec.value_or(container->videoCodec));
  if (!codec) {
    *why = "--codec " + *line.codec + ": tessaly writes prores, h264 or ffv1";
    return false;
  }
  const std::optional<std::string> refusal =
      RefuseLeaderFile(*container, *codec, line.codec ? "--codec " + *line.codec : container->extension, line.size,
                       static_cast<int>(line.sampleRate));
  if (refusal) *why = *refusal;
  return !refusal;
}

// Hands over the sound first, then streams the frames through a VideoSink, and finishes the file
// only if the frames were not stopped.
int RenderVideoFile(const HostSession& session, const SettingsBytes& settings, const CommandLine& line,
                    const RenderPlan& plan, const std::vector<float>& sound) {
  media::ShowLibavMessages(line.verbose);
  // Listening from before the partial file exists, so that no Ctrl-C can leave it behind.
  InterruptRequest interrupt;
  std::string why;
  const VideoFileRequest request{plan.out, line.codec, line.size, line.aspect, line.rate,
                           static_cast<int>(line.sampleRate), plan.threads};
  std::unique_ptr<VideoFile> file = VideoFile::Create(request, &why);
  if (!file) {
    std::fprintf(stderr, "tessaly: %s\n", why.c_str());
    return kExitFailed;
  }
  file->WriteSound(sound);
  ProgressBar progress(plan.clip.frameCount);
  VideoSink sink(*file, line.size, line.aspect);
  const RenderOutcome outcome = RenderFrames(JobFor(session, settings, line, plan), sink, interrupt.raised(),
                                             [&](std::int64_t done) { progress.Update(done); });
  // A stopped run skips Finish. Finish is given the same flag, since Ctrl-C can also arrive after
  // the last frame, while the file is being completed.
  const bool finished = !outcome.stopped && file->Finish(interrupt.raised(), &why);
  progress.End();
  // Tests the flag rather than outcome.stopped, and does so before looking at finished. An
  // interrupt during Finish is thus reported as an interrupt and the partial file abandoned, not
  // treated as an encoding failure.
  if (interrupt.raised().load()) {
    file->Abandon();
    EndAfterStop(ReportStop(outcome, plan, "removed the unfinished " + file->partialPath(), interrupt));
  }
  if (!finished) {
    std::fprintf(stderr, "tessaly: %s\n", why.c_str());
    return kExitFailed;
  }
  std::printf("wrote %s: %lld frames of %dx%d at %s, %g kHz sound, in %.1f s on %u threads\n",
              std::filesystem::absolute(plan.out).c_str(), static_cast<long long>(outcome.framesDone), line.size.width,
              line.size.height, FrameRateName(line.rate).c_str(), static_cast<double>(line.sampleRate) / 1000.0,
              progress.SecondsSoFar(), outcome.threads);
  return kExitOk;
}

}  // namespace tessaly
