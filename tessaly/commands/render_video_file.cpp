// tessaly render into a video file: the frames encoded through FFmpeg's
// libraries with the sound beside them.
#include <cstdio>
#include <filesystem>

#include "tessaly/base/printable_text.h"
#include "tessaly/base/utf8_path.h"
#include "tessaly/media/read_media.h"
#include "tessaly/media/scan_coding.h"
#include "tessaly/media/video_file.h"
#include "tessaly/output/output_names.h"
#include "tessaly/pipeline/interrupt.h"
#include "tessaly/pipeline/progress.h"
#include "tessaly/media/video_sink.h"
#include "tessaly/commands/complaint.h"
#include "tessaly/commands/leader_timecodes.h"
#include "tessaly/commands/render_plan.h"

namespace tessaly {

namespace {

// The module's settings and the pop's level, which with the file's format make the leader.
std::string LeaderText(const SettingsBytes& settings, double popLevel) {
  // At its longest %.17g gives 24 characters, as in -1.2345678901234567e-308, so with the space
  // and the closing zero the text fits in 32. Seventeen digits tell any two doubles apart, so two
  // different levels never give the same text.
  char level[32];
  std::snprintf(level, sizeof level, " %.17g", popLevel);
  return std::string(settings.begin(), settings.end()) + level;
}

}  // namespace

// Goes from the cheapest question to the most particular: the extension picks the container, the
// container or --codec picks the codec, and only then are size, aspect, rate and scan held against
// the pair. The first refusal is the one returned.
Result<void> CheckVideoFileOutput(const CommandLine& line, const std::string& out) {
  const std::optional<ContainerChoice> container = ContainerFor(LowerExtension(out));
  if (!container)
    return Failure{PrintablePath(out) + ": a leader file is " + ContainerExtensions() + ", or a folder DIR/ for PNG frames"};
  std::error_code error;
  // With an error code this does not throw: a path that cannot be looked at counts as no folder,
  // and the checks go on.
  if (std::filesystem::is_directory(PathFromUtf8(out), error))
    return Failure{PrintablePath(out) + " is a folder, and a " + container->extension +
                   " leader is a file: name a new file, or the folder with a trailing / for PNG frames"};
  // Without --codec the container's own codec is looked up. The refusal below reads line.codec, so
  // a container's own codec has to be a name that VideoCodecNamed knows.
  const std::optional<VideoCodecChoice> codec = VideoCodecNamed(line.codec.value_or(container->videoCodec));
  if (!codec) return Failure{"--codec " + *line.codec + ": tessaly writes " + VideoCodecNames()};
  const std::string chosenBy = line.codec ? "--codec " + *line.codec : container->extension;
  const std::optional<std::string> refusal =
      RefuseLeaderFile(*container, *codec, chosenBy, line.size, line.aspect, line.rate, static_cast<int>(line.sampleRate));
  if (refusal) return Failure{*refusal};
  // Options left out count as progressive and SDR here.
  if (const std::optional<std::string> scan = RefuseScan(*container, *codec, chosenBy, line.size, line.rate,
                                                         line.fields.value_or(FieldOrder::kProgressive),
                                                         line.signal.value_or(PictureSignal::kSdr)))
    return Failure{*scan};
  return {};
}

int RenderVideoFile(const HostSession& session, const SettingsBytes& settings, const CommandLine& line,
                    const RenderPlan& plan, const std::vector<float>& sound) {
  media::ShowLibavMessages(line.verbose);
  // Listening from before the partial file exists, so that no Ctrl-C can leave it behind.
  InterruptRequest interrupt;
  // Filled by position, so the order must follow the fields of VideoFileRequest. It outlives the
  // render because the closing message takes its timecode from here.
  const VideoFileRequest request{plan.out, line.codec, line.size, line.aspect, line.rate,
                           static_cast<int>(line.sampleRate), plan.threads, line.soundTracks(),
                           TimecodesOf(line.timecode, plan.clip).first,
                           plan.tags, plan.profile, plan.soundBits, plan.clip.frameCount, LeaderText(settings, line.popLevel.value_or(kLeaderPopLevel))};
  Result<std::unique_ptr<VideoFile>> created = VideoFile::Create(request);
  if (!created) return Complain(kExitFailed, created.why());
  const std::unique_ptr<VideoFile> file = std::move(*created);
  file->WriteSound(sound);
  ProgressBar progress(plan.clip.frameCount);
  VideoSink sink(*file, line.size, line.aspect);
  const RenderOutcome outcome = RenderFrames(JobFor(session, settings, line, plan), sink, interrupt.raised(),
                                             [&](std::int64_t done) { progress.Update(done); });
  // A stopped render is never passed to Finish; the empty Failure only fills the place, and the
  // interrupt is dealt with before any reason is printed. Finish is given the flag as well, since
  // a Ctrl-C can still come after the last frame.
  const Result<void> finished = outcome.stopped ? Result<void>{Failure{}} : sink.Finish(interrupt.raised());
  progress.End();
  // Asks the flag and not outcome.stopped, so that a Ctrl-C during Finish also ends here. This
  // must stay ahead of the test of finished, or an interrupted finish would be reported as a
  // failure.
  if (interrupt.raised().load()) {
    file->Abandon();
    EndAfterStop(ReportStop(outcome, plan, "removed the unfinished " + PrintablePath(file->partialPath()), interrupt));
  }
  if (!finished) return Complain(kExitFailed, finished.why());
  const std::string written = PrintablePath(Utf8FromPath(std::filesystem::absolute(PathFromUtf8(plan.out))));
  const SoundTracks& tracks = file->soundTracks();
  // One track reads "NAME sound", several read "sound in NAMES".
  const std::string soundName = tracks.size() == 1 ? SoundTracksName(tracks) + " sound" : "sound in " + SoundTracksName(tracks);
  // The rate is divided into kHz and %g drops needless zeros: 48000 prints as 48, 44100 as 44.1.
  std::printf("wrote %s: %lld frames of %dx%d at %s from %s, %g kHz %s, in %.1f s on %u thread%s\n", written.c_str(),
              static_cast<long long>(outcome.framesDone), line.size.width, line.size.height,
              FrameRateName(line.rate).c_str(), TimecodeText(request.timecode).c_str(),
              static_cast<double>(line.sampleRate) / 1000.0, soundName.c_str(),
              progress.SecondsSoFar(), outcome.threads, outcome.threads == 1 ? "" : "s");
  return kExitOk;
}

}  // namespace tessaly
