// tessaly check FILE: finds the leader in a media file and measures how far
// each cue blip lies from the frame that shows its numeral.
#include <cstdio>

#include "tessaly/check/sync_report.h"
#include "tessaly/file_check/check_file.h"
#include "tessaly/commands/commands.h"
#include "tessaly/commands/complaint.h"
#include "tessaly/commands/command_session.h"
#include "tessaly/media/read_media.h"

namespace tessaly {
namespace {

// Scripts read the answer from the exit code. A check that could not finish
// (memory ran out, the module failed) has a code of its own: never a verdict.
constexpr int kExitInSync = 0;
constexpr int kExitOutOfSync = 1;
constexpr int kExitNoLeader = 2;
constexpr int kExitCheckFailed = 3;

// The check draws each reference frame once per colour and keeps what it
// needs of it; the module's cache only has to hold its pictures and masks.
constexpr std::uint64_t kCheckCacheMegabytes = 64;

int Refuse(const CommandLine& line, const std::string& path, const std::string& why) {
  Tell(path + ": " + why);
  if (line.json) std::printf("%s\n", check::JsonText({{"file", path}, {"error", why}}).c_str());
  return kExitNoLeader;
}

int CheckAndReport(const CommandLine& line, const std::string& path) {
  media::ShowLibavMessages(line.verbose);
  CommandLine sessionLine = line;
  sessionLine.cacheMegabytes = kCheckCacheMegabytes;
  const std::optional<CommandSession> session = OpenCommandSession(sessionLine);
  if (!session) return kExitNoLeader;
  FileCheckOptions options{
      .videoStream = line.videoStream, .audioStream = line.audioStream, .tolerance = {}, .within = line.withinSeconds,
      .firstFrame = line.firstFrame};
  if (line.toleranceMs) options.tolerance = *line.toleranceMs / 1000;
  const FileCheck checked = CheckFile(session->host->importer(), session->settings, path, options);
  if (checked.pop) {
    if (line.json)
      std::printf("%s\n", check::JsonText(check::PopReportJson(path, checked.media, *checked.pop)).c_str());
    else
      std::fputs(check::PopReportText(path, checked.media, *checked.pop).c_str(), stdout);
    return checked.pop->inSync ? kExitInSync : kExitOutOfSync;
  }
  if (!checked.report) return Refuse(line, path, checked.why);
  if (line.json)
    std::printf("%s\n", check::JsonText(check::ReportJson(path, checked.media, *checked.report, checked.otherStreams)).c_str());
  else
    std::fputs(check::ReportText(path, checked.media, *checked.report, checked.otherStreams).c_str(), stdout);
  return checked.report->inSync ? kExitInSync : kExitOutOfSync;
}

}  // namespace

int RunCheck(const CommandLine& line) {
  if (line.arguments.size() != 1) return Complain(kExitUsage, "check needs one media file");
  const std::string& path = line.arguments[0];
  try {
    // A verdict that never reached standard output is no verdict.
    const int verdict = CheckAndReport(line, path);
    return AnswerWritten() ? verdict : kExitCheckFailed;
  } catch (...) {
    Tell(path + ": the check could not finish: " + CurrentFailure());
  }
  return kExitCheckFailed;
}

}  // namespace tessaly
