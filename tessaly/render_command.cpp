// tessaly render: the whole leader as one video file (render_video_file.cpp),
// or as PNG frames and leader.wav in a folder, rendered through the module as
// the host does.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <thread>

#include "tessaly/audio/float_wav_file.h"
#include "tessaly/audio/render_clip_audio.h"
#include "tessaly/output/output_names.h"
#include "tessaly/pipeline/interrupt.h"
#include "tessaly/pipeline/png_sequence_sink.h"
#include "tessaly/pipeline/progress.h"
#include "tessaly/render_plan.h"
#include "tessaly/utf8_path.h"

namespace tessaly {
namespace {

constexpr const char* kDefaultOut = "leader.mov";

// A thread count of 0 on the command line means none was chosen. hardware_concurrency may itself
// return 0 when the number is unknown, so at least one thread is always used.
unsigned ThreadsFor(const CommandLine& line) {
  return line.threads != 0 ? line.threads : std::max(1u, std::thread::hardware_concurrency());
}

// The checks that need no module: what the output names and whether it can hold this sound.
bool CheckOutput(const CommandLine& line, const std::string& out, bool folder, std::string* why) {
  if (!folder) return CheckVideoFileOutput(line, out, why);
  // The reason is written exactly when the result is false, that is, when a codec was given for a
  // folder.
  if (line.codec) *why = "--codec is for a video file; a folder gets PNG frames";
  return !line.codec;
}

// Writes the frames first and the sound last, so an interrupted run returns before leader.wav is
// created.
int RenderSequence(const HostSession& session, const SettingsBytes& settings, const CommandLine& line,
                   const RenderPlan& plan, const std::vector<float>& sound) {
  const std::filesystem::path folder = PathFromUtf8(plan.out);
  std::error_code error;
  // With an error code this does not throw, and a folder that already exists is no error.
  std::filesystem::create_directories(folder, error);
  if (error) {
    std::fprintf(stderr, "tessaly: cannot make %s: %s\n", plan.out.c_str(), error.message().c_str());
    return kExitFailed;
  }
  // Its flag is polled through RenderFrames and its exit status is read by ReportStop, so it has
  // to outlive both.
  InterruptRequest interrupt;
  ProgressBar progress(plan.clip.frameCount);
  PngSequenceSink sink(folder);
  const RenderOutcome outcome = RenderFrames(JobFor(session, settings, line, plan), sink, interrupt.raised(),
                                             [&](std::int64_t done) { progress.Update(done); });
  progress.End();
  if (outcome.stopped)
    return ReportStop(outcome, plan, "the frames written so far are whole; no partial file is left", interrupt);
  // An interrupted run has returned by now, so frames from the count onward are removed only after
  // the whole clip was rendered.
  sink.RemoveFramesFrom(plan.clip.frameCount);
  std::string why;
  std::optional<FloatWavFile> wav =
      FloatWavFile::Create(Utf8FromPath(folder / "leader.wav"), static_cast<int>(line.sampleRate), &why);
  // The steps run in this order and stop at the first that fails, so a file whose sound was not
  // fully appended is never committed.
  if (!wav || !wav->Append(sound, &why) || !wav->Commit(&why)) {
    std::fprintf(stderr, "tessaly: %s\n", why.c_str());
    return kExitFailed;
  }
  std::printf("wrote %lld frames of %dx%d at %s and leader.wav to %s in %.1f s on %u threads\n",
              static_cast<long long>(outcome.framesDone), line.size.width, line.size.height,
              FrameRateName(line.rate).c_str(), Utf8FromPath(std::filesystem::absolute(folder)).c_str(), progress.SecondsSoFar(),
              outcome.threads);
  if (line.verbose)
    std::printf("%lld frames were repeats of an earlier one\n", static_cast<long long>(outcome.repeats));
  return kExitOk;
}

}  // namespace

// Both the folder and the video file renderer build their job here, which keeps size, rate, frame
// count and threads the same for either output.
RenderJob JobFor(const HostSession& session, const SettingsBytes& settings, const CommandLine& line,
                 const RenderPlan& plan) {
  return RenderJob{session.importer(), settings, line.size, line.aspect, line.rate, plan.clip.frameCount, plan.threads};
}

// The caller supplies the end of the sentence, saying what became of its output. The returned
// status comes from the interrupt, not from kExitFailed.
int ReportStop(const RenderOutcome& outcome, const RenderPlan& plan, const std::string& removed,
               const InterruptRequest& interrupt) {
  std::fprintf(stderr, "tessaly: interrupted after %lld of %lld frames; %s\n",
               static_cast<long long>(outcome.framesDone), static_cast<long long>(plan.clip.frameCount),
               removed.c_str());
  return interrupt.ExitStatus();
}

// Checks the output before opening the module, so a bad name or codec ends with kExitUsage at
// little cost. The sound is rendered whole before the first frame, so a failure there leaves no
// output behind.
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
  // Without a clip there is no sound either, so the single test below covers both failures and the
  // plan can read the clip after it.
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
  // Comes before the result is returned, so a folder render that failed or was interrupted still
  // prints its counters.
  if (line.verbose) {
    const FrameCacheCounters counters = session->cache().Counters();
    std::printf("frame cache: %llu hits, %llu misses, %llu stores, %llu evictions\n",
                static_cast<unsigned long long>(counters.hits), static_cast<unsigned long long>(counters.misses),
                static_cast<unsigned long long>(counters.stores), static_cast<unsigned long long>(counters.evictions));
  }
  return result;
}

}  // namespace tessaly
