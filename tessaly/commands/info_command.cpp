/*
 * Reports what the module registers and how it describes the clip, as text or as JSON. RunInfo
 * opens the module, has it describe the clip at the requested rate and sample rate, and gathers
 * the answers in one InfoFacts. PrintText or PrintJson then formats those facts without asking the
 * module again.
 */
#include <cstdio>

#include <nlohmann/json.hpp>

#include "tessaly/commands/commands.h"
#include "tessaly/commands/complaint.h"
#include "tessaly/commands/leader_timecodes.h"
#include "tessaly/session/host_session.h"

namespace tessaly {
namespace {

// "48 kHz", "44.1 kHz".
std::string KilohertzName(float sampleRate) {
  char text[32];
  // %g drops trailing zeros: 48000 gives 48 and 44100 gives 44.1.
  std::snprintf(text, sizeof text, "%g kHz", static_cast<double>(sampleRate) / 1000.0);
  return text;
}

// Filled once in RunInfo by position, so the order of the fields must match the initializer there.
struct InfoFacts {
  std::string path;
  Registration registration;
  std::string fileType;
  std::string pixelFormat;
  ClipLength clip;
  LeaderTimecodes timecodes;
};

void PrintText(const InfoFacts& f) {
  const FrameRate rate = f.clip.rate;
  std::printf("module:        %s\n", f.path.c_str());
  std::printf("display name:  %s\n", f.registration.displayName.c_str());
  std::printf("match name:    %s\n", f.registration.matchName.c_str());
  std::printf("category:      %s\n", f.registration.category.c_str());
  std::printf("file type:     %s\n", f.fileType.c_str());
  std::printf("pixel format:  %s\n", f.pixelFormat.c_str());
  // The cast makes the frame count match %lld whatever integer type the clip keeps it in.
  std::printf("duration:      %.3f s, %lld frames at %s (%d/%d)\n", f.clip.Seconds(),
              static_cast<long long>(f.clip.frameCount), FrameRateName(rate).c_str(), rate.timeScale,
              rate.frameDuration);
  std::printf("audio:         %s, 32-bit float, %s, %.3f s\n", ChannelLayoutName(1).c_str(),
              KilohertzName(f.clip.sampleRate).c_str(), f.clip.AudioSeconds());
  std::printf("timecode:      %s, the first frame\n", TimecodeText(f.timecodes.first).c_str());
  std::printf("picture start: %s\n", TimecodeText(f.timecodes.pictureStart).c_str());
  std::printf("the 2:         %s\n", TimecodeText(f.timecodes.two).c_str());
  std::printf("after it:      %s, the first frame after the leader\n", TimecodeText(f.timecodes.afterLeader).c_str());
}

// Carries some values the text form leaves out: the clip's duration in units, the count of audio
// samples and the drop-frame flag.
void PrintJson(const InfoFacts& f) {
  const FrameRate rate = f.clip.rate;
  // ordered_json keeps the keys in the order written here; the plain json type would sort them by
  // name.
  const nlohmann::ordered_json info = {
      {"module", f.path},
      {"displayName", f.registration.displayName},
      {"matchName", f.registration.matchName},
      {"category", f.registration.category},
      {"fileType", f.fileType},
      {"pixelFormat", f.pixelFormat},
      {"rate", {{"name", FrameRateName(rate)}, {"timeScale", rate.timeScale}, {"frameDuration", rate.frameDuration}}},
      {"duration", {{"seconds", f.clip.Seconds()}, {"frames", f.clip.frameCount}, {"units", f.clip.clipDuration}}},
      {"audio",
       {{"channels", 1},
        {"sampleFormat", "32-bit float"},
        {"sampleRate", f.clip.sampleRate},
        {"samples", f.clip.audioSamples},
        {"seconds", f.clip.AudioSeconds()}}},
      {"timecode",
       {{"first", TimecodeText(f.timecodes.first)},
        {"pictureStart", TimecodeText(f.timecodes.pictureStart)},
        {"two", TimecodeText(f.timecodes.two)},
        {"afterLeader", TimecodeText(f.timecodes.afterLeader)},
        {"dropFrame", f.timecodes.first.format.dropFrame}}},
  };
  std::printf("%s\n", info.dump(2).c_str());
}

}  // namespace

int RunInfo(const CommandLine& line) {
  // A module given as a positional word comes before the module option, and the default path is
  // used when neither is there.
  const std::string path = !line.arguments.empty() ? line.arguments[0] : line.module.value_or(DefaultModulePath());
  // Opened directly rather than through OpenClipSession: no settings are made for this command,
  // and the cache has its default size.
  const Result<std::unique_ptr<HostSession>> session = HostSession::Open(path, kDefaultCacheBytes);
  if (!session) return Complain(kExitFailed, session.why());
  const Importer& importer = (*session)->importer();
  const Result<ClipLength> clip = (*session)->DescribeClip(line.rate, line.sampleRate);
  if (!clip) return Complain(kExitFailed, clip.why());
  // With no timecode given, TimecodesOf counts back from the hour: a clip of 264 frames at 24 fps
  // lasts 11 s, so its first frame is at 00:59:49:00 and the first frame after it at 01:00:00:00.
  const InfoFacts facts{path, (*session)->module().registration(), FourCharacters(importer.FileType()),
                        PixelFormatName(importer.PixelFormat()), *clip, TimecodesOf(line.timecode, *clip)};
  if (line.json)
    PrintJson(facts);
  else
    PrintText(facts);
  return kExitOk;
}

}  // namespace tessaly
