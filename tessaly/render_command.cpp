// tessaly render: the whole leader as one video file, or as PNG frames and
// leader.wav in a folder, rendered through the module as the host does.
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <thread>

#include "tessaly/audio/float_wav_file.h"
#include "tessaly/audio/render_clip_audio.h"
#include "tessaly/commands.h"
#include "tessaly/host_session.h"
#include "tessaly/media/video_file.h"
#include "tessaly/output/output_names.h"
#include "tessaly/pipeline/interrupt.h"
#include "tessaly/pipeline/png_sequence_sink.h"
#include "tessaly/pipeline/progress.h"
#include "tessaly/pipeline/render_pipeline.h"
#include "tessaly/pipeline/video_sink.h"

namespace tessaly {
namespace {

constexpr const char* kDefaultOut = "leader.mov";

struct RenderPlan {
  std::string out;
  bool folder;
  ClipLength clip;
  unsigned threads;
};

unsigned ThreadsFor(const CommandLine& line) {
  return line.threads != 0 ? line.threads : std::max(1u, std::thread::hardware_concurrency());
}

// The checks that need no module: what the output names and whether it can hold this sound.
bool CheckOutput(const CommandLine& line, const std::string& out, bool folder, std::string* why) {
  if (folder) {
    if (line.codec) *why = "--codec is for a video file; a folder gets PNG frames";
    return !line.codec;
  }
  if (!ContainerFor(LowerExtension(out))) {
    *why = out + ": a leader file is " + ContainerExtensions() + ", or a folder DIR/ for PNG frames";
    return false;
  }
  if (line.codec && !VideoCodecNamed(*line.codec)) {
    *why = "--codec " + *line.codec + ": tessaly writes prores, h264 or ffv1";
    return false;
  }
  constexpr auto kMostSamplesPerSecond = static_cast<float>(std::numeric_limits<std::int32_t>::max());
  if (line.sampleRate != std::floor(line.sampleRate) || line.sampleRate > kMostSamplesPerSecond) {
    *why = "a video file's sound needs a whole number of samples a second, not " + std::to_string(line.sampleRate);
    return false;
  }
  return true;
}

RenderJob JobFor(const HostSession& session, const SettingsBytes& settings, const CommandLine& line,
                 const RenderPlan& plan) {
  return RenderJob{session.importer(), settings, line.size, line.aspect, line.rate, plan.clip.frameCount, plan.threads};
}

int ReportStop(const RenderOutcome& outcome, const RenderPlan& plan, const std::string& removed) {
  std::fprintf(stderr, "tessaly: interrupted after %lld of %lld frames; %s\n",
               static_cast<long long>(outcome.framesDone), static_cast<long long>(plan.clip.frameCount),
               removed.c_str());
  return kExitInterrupted;
}

int RenderVideoFile(const HostSession& session, const SettingsBytes& settings, const CommandLine& line,
                    const RenderPlan& plan, const std::vector<float>& sound) {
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
  if (outcome.stopped) {
    const std::string partial = file->partialPath();
    file.reset();
    return ReportStop(outcome, plan, "removed the unfinished " + partial);
  }
  if (!file->Finish(&why)) {
    std::fprintf(stderr, "tessaly: %s\n", why.c_str());
    return kExitFailed;
  }
  std::printf("wrote %s: %lld frames of %dx%d at %s, %g kHz sound, in %.1f s on %u threads\n",
              std::filesystem::absolute(plan.out).c_str(), static_cast<long long>(outcome.framesDone), line.size.width,
              line.size.height, FrameRateName(line.rate).c_str(), static_cast<double>(line.sampleRate) / 1000.0,
              progress.SecondsSoFar(), outcome.threads);
  return kExitOk;
}

int RenderSequence(const HostSession& session, const SettingsBytes& settings, const CommandLine& line,
                   const RenderPlan& plan, const std::vector<float>& sound) {
  const std::filesystem::path folder(plan.out);
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) {
    std::fprintf(stderr, "tessaly: cannot make %s: %s\n", folder.c_str(), error.message().c_str());
    return kExitFailed;
  }
  InterruptRequest interrupt;
  ProgressBar progress(plan.clip.frameCount);
  PngSequenceSink sink(folder);
  const RenderOutcome outcome = RenderFrames(JobFor(session, settings, line, plan), sink, interrupt.raised(),
                                             [&](std::int64_t done) { progress.Update(done); });
  if (outcome.stopped) return ReportStop(outcome, plan, "the frames written so far are whole; no partial file is left");
  sink.RemoveFramesFrom(plan.clip.frameCount);
  std::string why;
  std::optional<FloatWavFile> wav =
      FloatWavFile::Create((folder / "leader.wav").string(), static_cast<int>(line.sampleRate), &why);
  if (!wav || !wav->Append(sound, &why) || !wav->Commit(&why)) {
    std::fprintf(stderr, "tessaly: %s\n", why.c_str());
    return kExitFailed;
  }
  std::printf("wrote %lld frames of %dx%d at %s and leader.wav to %s in %.1f s on %u threads\n",
              static_cast<long long>(outcome.framesDone), line.size.width, line.size.height,
              FrameRateName(line.rate).c_str(), std::filesystem::absolute(folder).c_str(), progress.SecondsSoFar(),
              outcome.threads);
  if (line.verbose)
    std::printf("%lld frames were repeats of an earlier one\n", static_cast<long long>(outcome.repeats));
  return kExitOk;
}

}  // namespace

int RunRender(const CommandLine& line) {
  const std::string out = line.out.value_or(kDefaultOut);
  const bool folder = NamesFolder(out);
  std::string why;
  if (!CheckOutput(line, out, folder, &why)) {
    std::fprintf(stderr, "tessaly: %s\n", why.c_str());
    return kExitUsage;
  }
  SettingsBytes settings{};
  auto session = OpenCommandSession(line, settings);
  if (!session) return kExitFailed;
  const std::optional<ClipLength> clip = session->DescribeClip(line.rate, line.sampleRate, &why);
  const Importer& importer = session->importer();
  const auto sound =
      clip ? RenderClipSamples(importer.entry(), importer.context(), settings, line.rate, line.sampleRate, &why)
           : std::nullopt;
  if (!sound) {
    std::fprintf(stderr, "tessaly: %s\n", why.c_str());
    return kExitFailed;
  }
  const RenderPlan plan{out, folder, *clip, ThreadsFor(line)};
  const int result = folder ? RenderSequence(*session, settings, line, plan, *sound)
                            : RenderVideoFile(*session, settings, line, plan, *sound);
  if (line.verbose) {
    const FrameCacheCounters counters = session->cache().Counters();
    std::printf("frame cache: %llu hits, %llu misses, %llu stores, %llu evictions\n",
                static_cast<unsigned long long>(counters.hits), static_cast<unsigned long long>(counters.misses),
                static_cast<unsigned long long>(counters.stores), static_cast<unsigned long long>(counters.evictions));
  }
  return result;
}

}  // namespace tessaly
