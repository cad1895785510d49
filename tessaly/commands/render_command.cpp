// tessaly render: the whole leader as one video file (render_video_file.cpp),
// or as PNG frames and leader.wav in a folder, rendered through the module as
// the host does.
#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "tessaly/audio/float_wav_file.h"
#include "tessaly/audio/pop_level.h"
#include "tessaly/audio/render_clip_audio.h"
#include "tessaly/base/printable_text.h"
#include "tessaly/media/scan_coding.h"
#include "tessaly/output/output_names.h"
#include "tessaly/output/partial_folder.h"
#include "tessaly/pipeline/interrupt.h"
#include "tessaly/pipeline/png_sequence_sink.h"
#include "tessaly/pipeline/progress.h"
#include "tessaly/commands/complaint.h"
#include "tessaly/commands/leader_timecodes.h"
#include "tessaly/commands/render_plan.h"
#include "tessaly/base/utf8_path.h"

namespace tessaly {
namespace {

constexpr const char* kDefaultOut = "leader.mov";
constexpr const char* kSoundName = "leader.wav";
// The render knows a repeat by its frame key, so the cache's copies of whole
// frames serve only a repeat drawn after its original was kept: the latest
// one does that for a held card, and each one more is a frame of memory
// (33 MB at 3840 x 2160) that is seldom fetched. Raw blocks (the numerals'
// masks) stay within the cache's budget.
constexpr std::size_t kFramesKeptWhileRendering = 1;

// The checks that need no module: what the output names and whether it can hold this sound.
Result<void> CheckOutput(const CommandLine& line, const std::string& out, bool folder) {
  if (!folder) return CheckVideoFileOutput(line, out);
  if (line.codec) return Failure{"--codec is for a video file; a folder gets PNG frames"};
  if (line.timecode) return Failure{"--timecode is for a video file; a folder's PNG frames carry none"};
  if (line.channels) return Failure{"--channels is for a video file; a folder's leader.wav is the module's mono track"};
  if (line.tracks) return Failure{"--tracks is for a video file; a folder's leader.wav is the module's mono track"};
  if (line.fields) return Failure{"--fields is for a video file; a folder's PNG frames are progressive"};
  if (line.signal) return Failure{"--hdr is for a video file; a folder's PNG frames are SDR"};
  return PartialFolder::CheckReplaceable(out);
}

int RenderSequence(const HostSession& session, const SettingsBytes& settings, const CommandLine& line,
                   const RenderPlan& plan, const std::vector<float>& sound) {
  // Listening from before the partial folder exists, so that no Ctrl-C can leave it behind.
  InterruptRequest interrupt;
  Result<std::unique_ptr<PartialFolder>> made = PartialFolder::Create(plan.out);
  if (!made) return Complain(kExitFailed, made.why());
  PartialFolder& partial = **made;
  ProgressBar progress(plan.clip.frameCount);
  PngSequenceSink sink(partial.folder());
  const RenderOutcome outcome = RenderFrames(JobFor(session, settings, line, plan), sink, interrupt.raised(),
                                             [&](std::int64_t done) { progress.Update(done); });
  progress.End();
  if (outcome.stopped) {
    partial.Discard();
    return ReportStop(outcome, plan, "removed the unfinished " + PrintablePath(partial.partialPath()), interrupt);
  }
  std::vector<std::string> names;
  for (std::int64_t index = 0; index < plan.clip.frameCount; ++index) names.push_back(PngSequenceSink::FrameName(index));
  names.emplace_back(kSoundName);
  Result<FloatWavFile> wav = FloatWavFile::Create(Utf8FromPath(partial.folder() / kSoundName), static_cast<int>(line.sampleRate));
  if (!wav) return Complain(kExitFailed, wav.why());
  if (const Result<void> appended = wav->Append(sound); !appended) return Complain(kExitFailed, appended.why());
  if (const Result<void> committed = wav->Commit(); !committed) return Complain(kExitFailed, committed.why());
  if (const Result<void> placed = partial.Commit(names); !placed) return Complain(kExitFailed, placed.why());
  std::printf("wrote %lld frames of %dx%d at %s and leader.wav to %s in %.1f s on %u thread%s\n",
              static_cast<long long>(outcome.framesDone), line.size.width, line.size.height,
              FrameRateName(line.rate).c_str(), PrintablePath(Utf8FromPath(std::filesystem::absolute(PathFromUtf8(plan.out)))).c_str(),
              progress.SecondsSoFar(), outcome.threads, outcome.threads == 1 ? "" : "s");
  if (line.verbose)
    std::printf("%lld frames were repeats of an earlier one\n", static_cast<long long>(outcome.repeats));
  return kExitOk;
}

// A folder: named with a trailing slash, or an existing folder whose name
// does not ask for a leader file (leader.mov stays a file's name).
bool RendersFolder(const std::string& out) {
  if (!out.empty() && (out.back() == '/' || PathFromUtf8(out).filename().empty())) return true;
  std::error_code error;
  return std::filesystem::is_directory(PathFromUtf8(out), error) && !ContainerFor(LowerExtension(out));
}

}  // namespace

RenderJob JobFor(const HostSession& session, const SettingsBytes& settings, const CommandLine& line,
                 const RenderPlan& plan) {
  RenderJob job{session.importer(), settings, line.size, line.aspect, line.rate, plan.clip.frameCount, plan.threads};
  job.fields = line.fields.value_or(FieldOrder::kProgressive);
  return job;
}

int ReportStop(const RenderOutcome& outcome, const RenderPlan& plan, const std::string& removed,
               const InterruptRequest& interrupt) {
  Tell("interrupted after " + std::to_string(outcome.framesDone) + " of " + std::to_string(plan.clip.frameCount) +
       " frames; " + removed);
  return interrupt.ExitStatus();
}

int RunRender(const CommandLine& given) {
  std::optional<LikeProgrammeTaken> like;
  if (given.like) {
    if (RendersFolder(given.out.value_or(kDefaultOut)))
      return Complain(kExitUsage, "--like is for a video file; a folder's PNG frames take --size and --rate");
    Result<LikeProgrammeTaken> taken = TakeLikeProgramme(given, given.out.value_or(kDefaultOut));
    if (!taken) return Complain(kExitUsage, taken.why());
    like = std::move(*taken);
  }
  CommandLine line = like ? like->line : given;
  const std::string out = line.out.value_or(kDefaultOut);
  const bool folder = RendersFolder(out);
  if (const Result<void> checked = CheckOutput(line, out, folder); !checked) return Complain(kExitUsage, checked.why());
  const std::optional<ClipSession> session = OpenClipSession(line);
  if (!session) return kExitFailed;
  if (like) {
    // The leader ends where the programme's action starts.
    if (like->programmeStart) line.timecode = FramesLater(*like->programmeStart, -session->clip.frameCount);
    std::fprintf(stderr, "%s, timecode %s\n", like->summary.c_str(),
                 TimecodeText(TimecodesOf(line.timecode, session->clip).first).c_str());
  }
  if (line.head || line.tail) {
    if (folder) return Complain(kExitUsage, "--head and --tail are for a video file");
    const RenderPlan part{out, false, session->clip, RenderThreads(line),
                          like ? like->tags : TagsOfScan(std::nullopt, line.fields, line.signal),
                          like ? like->profile : std::nullopt, like ? like->soundBits : 0};
    return RenderMasterPart(*session, line, part, like && like->programmeStart && like->programmeStart->format.dropFrame);
  }
  HostSession& host = *session->host;
  const Importer& importer = host.importer();
  Result<std::vector<float>> sound =
      RenderClipSamples(importer.entry(), importer.context(), session->settings, line.rate, line.sampleRate);
  if (!sound) return Complain(kExitFailed, sound.why());
  ApplyPopLevel(*sound, line.popLevel.value_or(kLeaderPopLevel));
  const RenderPlan plan{out, folder, session->clip, RenderThreads(line),
                        like ? like->tags : TagsOfScan(std::nullopt, line.fields, line.signal),
                        like ? like->profile : std::nullopt, like ? like->soundBits : 0};
  host.cache().KeepFramesAtMost(kFramesKeptWhileRendering);
  const int result = folder ? RenderSequence(host, session->settings, line, plan, *sound)
                            : RenderVideoFile(host, session->settings, line, plan, *sound);
  if (line.verbose) {
    const FrameCacheCounters counters = host.cache().Counters();
    std::printf("frame cache: %llu hits, %llu misses, %llu stores, %llu evictions\n",
                static_cast<unsigned long long>(counters.hits), static_cast<unsigned long long>(counters.misses),
                static_cast<unsigned long long>(counters.stores), static_cast<unsigned long long>(counters.evictions));
  }
  return result;
}

}  // namespace tessaly
