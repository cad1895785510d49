// tessaly check FILE: finds the leader in a media file and measures how far
// each cue blip lies from the frame that shows its numeral.
#include <cstdio>
#include <exception>

#include "tessaly/check/check_sync.h"
#include "tessaly/check/sync_report.h"
#include "tessaly/commands.h"
#include "tessaly/host_session.h"
#include "tessaly/media/read_media.h"
#include "tessaly/module_leader_reference.h"

namespace tessaly {
namespace {

// Scripts read the answer from the exit code.
constexpr int kExitInSync = 0;
constexpr int kExitOutOfSync = 1;
// Stands for every run that ends without a measurement: an unreadable file, a session that does
// not open, a failed render or no leader found.
constexpr int kExitNoLeader = 2;

// The reason goes to stderr in any case; with --json, stdout also gets an object with an "error"
// key, so a script still has JSON to parse.
int Refuse(const CommandLine& line, const std::string& path, const std::string& why) {
  std::fprintf(stderr, "tessaly: %s: %s\n", path.c_str(), why.c_str());
  if (line.json) std::printf("%s\n", nlohmann::json({{"file", path}, {"error", why}}).dump(2).c_str());
  return kExitNoLeader;
}

}  // namespace

int RunCheck(const CommandLine& line) {
  if (line.arguments.size() != 1) {
    std::fprintf(stderr, "tessaly: check needs one media file\n");
    return kExitUsage;
  }
  const std::string& path = line.arguments[0];
  media::ShowLibavMessages(line.verbose);
  std::string why;
  const auto media = media::ReadMedia(path, {line.videoStream, line.audioStream}, &why);
  if (!media) return Refuse(line, path, why);
  SettingsBytes settings{};
  auto session = OpenCommandSession(line, settings);
  if (!session) return kExitNoLeader;

  const check::DecodedVideo& video = media->video;
  // The reference takes the file's own size, pixel aspect, rate and sample rate, so that its
  // frames can be held against the file's. It uses the session's importer, and being declared
  // after the session it is destroyed first.
  ModuleLeaderReference reference(session->importer(), settings, {video.width, video.height}, video.aspect, video.rate,
                                  media->audio.sampleRate);
  // The option is in milliseconds and the check works in seconds: 10 becomes 0.01.
  const double tolerance = line.toleranceMs ? *line.toleranceMs / 1000 : check::DefaultTolerance(video.rate);
  std::optional<check::SyncReport> report;
  try {
    report = check::CheckSync(*media, reference, tolerance, &why);
  } catch (const std::exception& error) {
    // A throw means the reference could not be rendered, while an empty report means the check
    // itself gave up and left its reason in why.
    return Refuse(line, path, std::string("the module cannot render the reference: ") + error.what());
  }
  if (!report) return Refuse(line, path, why);
  if (line.json)
    std::printf("%s\n", check::ReportJson(path, *media, *report).dump(2).c_str());
  else
    std::fputs(check::ReportText(path, *media, *report).c_str(), stdout);
  return report->inSync ? kExitInSync : kExitOutOfSync;
}

}  // namespace tessaly
