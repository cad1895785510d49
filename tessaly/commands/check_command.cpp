// tessaly check FILE: finds the leader in a media file and measures how far
// each cue blip lies from the frame that shows its numeral.
#include <cstdio>

#include "tessaly/base/printable_text.h"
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
  Tell(PrintablePath(path) + ": " + why);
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
      .firstFrame = line.firstFrame,
      .lastFrame = line.lastFrame};
  if (line.toleranceMs) options.tolerance = *line.toleranceMs / 1000;
  const FileCheck checked = CheckFile(session->host->importer(), session->settings, path, options);
  if (!checked.pop && !checked.report) return Refuse(line, path, checked.why);
  // The head: the module's leader, or another maker's pop.
  nlohmann::json json;
  std::string text;
  bool inSync = false;
  double headOffset = 0, headTime = 0, tolerance = 0;
  if (checked.pop) {
    json = check::PopReportJson(path, checked.media, *checked.pop);
    text = check::PopReportText(PrintablePath(path), checked.media, *checked.pop);
    inSync = checked.pop->inSync;
    const check::PopMark& mark = checked.pop->flash ? *checked.pop->flash : checked.pop->timecode->two;
    headOffset = mark.offset;
    headTime = mark.start;
    tolerance = checked.pop->tolerance;
  } else {
    json = check::ReportJson(path, checked.media, *checked.report, checked.otherStreams);
    text = check::ReportText(PrintablePath(path), checked.media, *checked.report, checked.otherStreams);
    inSync = checked.report->inSync;
    headOffset = checked.report->blips.back().offset;
    headTime = checked.report->blips.back().frameStart;
    tolerance = checked.report->tolerance;
  }
  // The tail, where there is one: the verdict is the head's and the tail's together.
  json["tail"] = nullptr;
  json["inSyncHeadAndTail"] = inSync;
  if (checked.tail) {
    json["tail"] = check::TailJson(checked.media, *checked.tail, headOffset, headTime);
    text += check::TailText(checked.media, *checked.tail, headOffset, headTime, tolerance);
    inSync = inSync && checked.tail->inSync;
    json["inSyncHeadAndTail"] = inSync;
  } else if (!checked.tailWhy.empty()) {
    json["tail"] = {{"error", checked.tailWhy}};
    text += "tail: " + checked.tailWhy + "\n";
  }
  if (line.json)
    std::printf("%s\n", check::JsonText(json).c_str());
  else
    std::fputs(text.c_str(), stdout);
  return inSync ? kExitInSync : kExitOutOfSync;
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
    // Saying so may itself run short of memory: the code is the answer then.
    try {
      const std::string why = "the check could not finish: " + CurrentFailure();
      Tell(PrintablePath(path) + ": " + why);
      if (line.json) std::printf("%s\n", check::JsonText({{"file", path}, {"error", why}}).c_str());
    } catch (...) {
      Tell("the check could not finish");
    }
  }
  return kExitCheckFailed;
}

}  // namespace tessaly
