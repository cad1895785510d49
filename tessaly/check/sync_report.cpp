/*
 * Turns finished sync measurements into two kinds of output: lines of text for a reader, and JSON
 * objects whose numbers are left unrounded for a script. Three sets of findings pass through: the
 * module's own leader with a blip for each numeral, a single pop held against one mark, and a tail
 * pop compared with the head's offset. Offsets arrive in seconds, negative where the sound is
 * early, and become milliseconds, samples and frames only as they are written. The leader's
 * functions read the last element of report.blips, so that list must hold at least one blip before
 * any of them is called.
 */
#include "tessaly/check/sync_report.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "tessaly/base/printable_text.h"
#include "tessaly/check/action_timing.h"

namespace tessaly::check {
namespace {

// snprintf keeps at most 255 characters here, so paths, refusals and timecodes are joined on with
// + outside the format. The values go on to a C variadic call: a std::string has to be passed as
// c_str(), and 64-bit frame numbers are cast to long long to match %lld.
std::string Printed(const char* format, auto... values) {
  char text[256];
  std::snprintf(text, sizeof text, format, values...);
  return text;
}

// A frame duration of 1 is left out: 25 over 1 prints as "25", while 30000 over 1001 stays
// "30000/1001", the exact rate rather than a rounded 29.97.
std::string RateText(FrameRate rate) {
  return rate.frameDuration == 1 ? std::to_string(rate.timeScale)
                                 : std::to_string(rate.timeScale) + "/" + std::to_string(rate.frameDuration);
}

double Milliseconds(double seconds) { return seconds * 1000; }

// What rounds to nothing in the table is printed as +0, not as -0.
double Tidy(double value, double unit) { return std::abs(value) < unit / 2 ? 0.0 : value; }

// Reads the blips and the tolerance again instead of report.inSync, because the line also says how
// many blips fail and out of how many.
std::string Verdict(const SyncReport& report, FrameRate rate) {
  std::size_t beyond = 0;
  // Beyond adds 0 or 1 for each blip. ReportJson fills each blip's "inTolerance" from the same
  // call, so the count in the text and the flags in the JSON agree.
  for (const BlipOffset& blip : report.blips) beyond += Beyond(blip.offset, report.tolerance);
  // Both sides are seconds in floating point, so they are compared with a tiny margin: a tolerance
  // that reached the same value by way of milliseconds may differ in its last bits and still earns
  // the "quarter frame" note.
  const bool quarter = std::abs(report.tolerance - DefaultTolerance(rate)) < 1e-12;
  const std::string limit = Printed("%.1f ms", Milliseconds(report.tolerance)) + (quarter ? " (a quarter frame)" : "");
  if (beyond == 0) return "in sync: every blip within " + limit;
  return Printed("out of sync: %zu of %zu blips beyond ", beyond, report.blips.size()) + limit;
}

// "00:59:58:00 (frame 270)", or "frame 270" without a timecode.
std::string FrameText(const FileFrame& at) {
  const std::string frame = "frame " + std::to_string(at.frame);
  return at.timecode ? TimecodeText(*at.timecode) + " (" + frame + ")" : frame;
}

// The first line has three outcomes: the file's timecode was understood, it was there but unusable
// and the reason is given, or there was none. The raw tag goes through PrintableText in the second
// case because it is text out of the file.
std::string TimecodeLines(const DecodedVideo& video, const ActionTiming& timing) {
  std::string text = "timecode: ";
  if (timing.fileTimecode)
    text += TimecodeText(*timing.fileTimecode) + " at the file's first frame\n";
  else if (!timing.timecodeProblem.empty())
    text += "the file's " + PrintableText(video.timecode) + " is none at " + FrameRateName(video.rate) + ": " + timing.timecodeProblem + "\n";
  else
    text += "none in the file\n";
  // Past this point both timing.two and timing.action are dereferenced, so whoever fills
  // ActionTiming has to set the two together.
  if (!timing.two) return text;
  text += "the 2 at " + FrameText(*timing.two) + "; the first frame of action, 2 s after it, at " +
          FrameText(*timing.action) + "\n";
  // Printed only on a mismatch; a file whose 2 sits where it belongs gets no extra line.
  if (!timing.twoSecondsBeforeAction)
    text += "the 2 is not 2 s before the frame after the leader, " + FrameText(timing.afterLeader) + "\n";
  return text;
}

// An absent frame becomes JSON null, and a frame without a timecode keeps its "timecode" key with
// null in it, so a script can look the key up without testing for it first.
nlohmann::json FrameJson(const std::optional<FileFrame>& at) {
  if (!at) return nullptr;
  return {{"frame", at->frame}, {"timecode", at->timecode ? nlohmann::json(TimecodeText(*at->timecode)) : nlohmann::json()}};
}

// The same keys are written whatever the file holds, with null for what is missing. "file" carries
// the tag as it was read even when "problem" says why it could not be used.
nlohmann::json TimecodeJson(const DecodedVideo& video, const ActionTiming& timing) {
  return {{"file", video.timecode.empty() ? nlohmann::json() : nlohmann::json(video.timecode)},
          {"problem", timing.timecodeProblem.empty() ? nlohmann::json() : nlohmann::json(timing.timecodeProblem)},
          {"dropFrame", timing.fileTimecode ? nlohmann::json(timing.fileTimecode->format.dropFrame) : nlohmann::json()},
          {"two", FrameJson(timing.two)},
          {"firstFrameOfAction", FrameJson(timing.action)},
          {"afterLeader", FrameJson(timing.afterLeader)},
          {"twoSecondsBeforeAction", timing.twoSecondsBeforeAction}};
}

std::string StreamName(const DecodedAudio& audio) {
  return Printed("audio stream %d (%s, %d Hz, %s)", audio.stream, audio.codec.c_str(), audio.sampleRate, audio.layout.c_str());
}

// Each other stream's summary, and where the streams' 2s disagree by more
// than a sample, each one's offset at its 2.
std::string OtherStreamLines(const DecodedAudio& used, const SyncReport& report, const std::vector<StreamSync>& others) {
  std::string text;
  bool disagree = false;
  // The streams are compared at their last blip, the one SummaryLine speaks of, so the figures
  // below match the summaries printed above them.
  const double usedOffset = report.blips.back().offset;
  for (const StreamSync& other : others) {
    text += StreamName(other.audio) + ": " + (other.report ? SummaryLine(*other.report) : other.why) + "\n";
    // A stream without a report counts as disagreeing. Otherwise the gap in seconds is turned into
    // samples at the used stream's rate: at 48000 Hz a gap of 0.00002 s is 0.96 samples and
    // agrees, while 0.00003 s is 1.44 samples and does not.
    disagree = disagree || !other.report || std::abs(other.report->blips.back().offset - usedOffset) * used.sampleRate > 1;
  }
  if (!disagree) return text + "the other audio streams agree\n";
  // Once one stream disagrees the line lists them all, the used stream first, so that the odd one
  // out can be seen. A stream that could not be measured is listed as "none".
  text += "the audio streams disagree at the 2: " + Printed("stream %d %+.3f ms", used.stream, Tidy(Milliseconds(usedOffset), 0.001));
  for (const StreamSync& other : others)
    text += other.report ? Printed(", stream %d %+.3f ms", other.audio.stream,
                                   Tidy(Milliseconds(other.report->blips.back().offset), 0.001))
                         : Printed(", stream %d none", other.audio.stream);
  return text + "\n";
}

// A null report means the stream gave no measurement: the three result keys become null and
// "error" takes `why`. With a report it is the other way round, and `why` is ignored.
nlohmann::json StreamJson(const DecodedAudio& audio, const SyncReport* report, const std::string& why, bool used) {
  return {{"stream", audio.stream}, {"codec", audio.codec}, {"sampleRate", audio.sampleRate}, {"layout", audio.layout},
          {"default", audio.isDefault}, {"used", used},
          {"offsetMsAtTwo", report ? nlohmann::json(Milliseconds(report->blips.back().offset)) : nlohmann::json()},
          {"summary", report ? nlohmann::json(SummaryLine(*report)) : nlohmann::json()},
          {"inSync", report ? nlohmann::json(report->inSync) : nlohmann::json()},
          {"error", report ? nlohmann::json() : nlohmann::json(why)}};
}

// PopReportText takes its two stream lines from here. ReportText writes the same two itself, so a
// change of wording has to be made in both places.
std::string StreamLines(const DecodedMedia& media) {
  const DecodedVideo& video = media.video;
  const DecodedAudio& audio = media.audio;
  return Printed("video: stream %d, %s, %dx%d at %s fps\n", video.stream, video.codec.c_str(), video.width, video.height,
                 RateText(video.rate).c_str()) +
         Printed("audio: stream %d, %s, %d Hz, %s\n", audio.stream, audio.codec.c_str(), audio.sampleRate, audio.layout.c_str());
}

// "+20.000 ms, +960.0 samples, +0.500 frames"
std::string OffsetText(double offset, const DecodedMedia& media) {
  // Each unit is rounded to zero at its own last printed digit. With 0.02 s at 48000 Hz and 25 fps
  // the three values are 0.02 * 1000 = 20, 0.02 * 48000 = 960 and 0.02 * 25 = 0.5.
  return Printed("%+.3f ms, %+.1f samples, %+.3f frames", Tidy(Milliseconds(offset), 0.001),
                 Tidy(offset * media.audio.sampleRate, 0.1), Tidy(offset * FramesPerSecond(media.video.rate), 0.001));
}

std::string MarkText(const PopMark& mark) {
  const std::string frame = Printed("frame %lld at %.6f s", static_cast<long long>(mark.frame), mark.start);
  return mark.timecode ? frame + " (" + TimecodeText(*mark.timecode) + ")" : frame;
}

// These complete a sentence after "at" in the summary and after "of" in the verdict. Judged hands
// them out together with the mark, so both lines name the mark that was really used.
const char* kFlashName = "the flash frame";
const char* kTwoName = "the frame 2 s before the first frame of action";

// The offsets are given as computed, without Tidy, so a script may see a tiny negative number
// where the text shows +0.000.
nlohmann::json MarkJson(const PopMark& mark, const DecodedMedia& media) {
  return {{"frame", mark.frame}, {"time", mark.start},
          {"timecode", mark.timecode ? nlohmann::json(TimecodeText(*mark.timecode)) : nlohmann::json()},
          {"offsetMs", Milliseconds(mark.offset)}, {"offsetSamples", mark.offset * media.audio.sampleRate},
          {"offsetFrames", mark.offset * FramesPerSecond(media.video.rate)}};
}

}  // namespace

// The sign is turned into "early" or "late" and the size printed without it, so -0.009 s reads
// "audio 9.0 ms early". The numeral comes from the last blip, which need not be a 2.
std::string SummaryLine(const SyncReport& report) {
  const BlipOffset& blip = report.blips.back();
  const std::string where = "at the " + std::to_string(blip.numeral);
  const double ms = Milliseconds(blip.offset);
  // Half of the last digit that three decimals can show: anything smaller would print as 0.000 ms
  // and is called in sync instead.
  if (std::abs(ms) < 0.0005) return "audio in sync " + where;
  // Under 0.05 ms one decimal would print 0.0, so small offsets get three: 0.03 ms prints as
  // "0.030 ms", 9.04 ms as "9.0 ms".
  const char* format = std::abs(ms) < 0.05 ? "audio %.3f ms %s " : "audio %.1f ms %s ";
  return Printed(format, std::abs(ms), ms < 0 ? "early" : "late") + where;
}

std::string ReportText(const std::string& path, const DecodedMedia& media, const SyncReport& report,
                       const std::vector<StreamSync>& others) {
  const DecodedVideo& video = media.video;
  const DecodedAudio& audio = media.audio;
  const double fps = FramesPerSecond(video.rate);
  std::string text = path + ": leader found, its first frame at " +
                     Printed("%.3f s (frame %lld)\n", report.picture.firstFrameStart,
                             static_cast<long long>(report.picture.firstFrame));
  text += Printed("video: stream %d, %s, %dx%d at %s fps\n", video.stream, video.codec.c_str(), video.width, video.height,
                  RateText(video.rate).c_str());
  text += Printed("audio: stream %d, %s, %d Hz, %s\n", audio.stream, audio.codec.c_str(), audio.sampleRate,
                  audio.layout.c_str());
  text += "numeral   frame   picture s    blip s    channel       ms   samples   frames\n";
  // Every numeral the picture shows has a row, with a blip or without.
  for (std::size_t i = 0; i < report.picture.countFrames.size(); ++i) {
    const auto& frame = report.picture.countFrames[i];
    if (!frame) continue;
    // The position in countFrames gives the second of the countdown, and that second is what ties
    // a numeral to its blip. The blips cannot be matched by index, since a silent numeral has no
    // entry among them.
    const int second = kFirstCountdownSecond + static_cast<int>(i);
    const auto blip = std::find_if(report.blips.begin(), report.blips.end(),
                                   [second](const BlipOffset& b) { return b.second == second; });
    text += Printed("%7d %7lld %11.6f ", NumeralOfSecond(second), static_cast<long long>(frame->frame), frame->start);
    if (blip == report.blips.end()) {
      text += "  no blip\n";
      continue;
    }
    // Channels are counted from 0 in the report and from 1 for people; the JSON adds the same 1.
    text += Printed("%9.6f %7d %+10.3f %+9.1f %+8.3f\n", blip->onset, blip->channel + 1,
                    Tidy(Milliseconds(blip->offset), 0.001), Tidy(blip->offset * audio.sampleRate, 0.1),
                    Tidy(blip->offset * fps, 0.001));
  }
  if (report.picture.blackFrame)
    text += Printed("black after the 2 from frame %lld (%.6f s)\n", static_cast<long long>(report.picture.blackFrame->frame),
                    report.picture.blackFrame->start);
  text += TimecodeLines(video, TimeTheAction(video, report.picture));
  text += SummaryLine(report) + "\n" + Verdict(report, video.rate) + "\n";
  return others.empty() ? text : text + OtherStreamLines(audio, report, others);
}

std::string JsonText(const nlohmann::json& json) {
  // With the default handler dump throws on text that is not UTF-8, and a path or a codec tag may
  // hold such bytes. The `false` leaves valid non-ASCII characters as they are instead of escaping
  // them.
  return json.dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
}

nlohmann::json ReportJson(const std::string& path, const DecodedMedia& media, const SyncReport& report,
                          const std::vector<StreamSync>& others) {
  const DecodedVideo& video = media.video;
  const DecodedAudio& audio = media.audio;
  nlohmann::json numerals = nlohmann::json::array();
  // Unlike the table in ReportText, which skips a numeral the picture does not show, this list has
  // an entry for each countdown second, with null for its frame and time.
  for (std::size_t i = 0; i < report.picture.countFrames.size(); ++i) {
    const auto frame = report.picture.countFrames[i];
    numerals.push_back({{"numeral", NumeralOfSecond(kFirstCountdownSecond + static_cast<int>(i))},
                        {"frame", frame ? nlohmann::json(frame->frame) : nlohmann::json()},
                        {"time", frame ? nlohmann::json(frame->start) : nlohmann::json()}});
  }
  nlohmann::json blips = nlohmann::json::array();
  for (const BlipOffset& blip : report.blips) {
    blips.push_back({{"numeral", blip.numeral},
                     {"frame", blip.frame},
                     {"frameTime", blip.frameStart},
                     {"onsetTime", blip.onset},
                     {"onsetSample", blip.onsetSample},
                     {"channel", blip.channel + 1},
                     {"frequency", blip.frequency},
                     {"offsetMs", Milliseconds(blip.offset)},
                     {"offsetSamples", blip.offset * audio.sampleRate},
                     {"offsetFrames", blip.offset * FramesPerSecond(video.rate)},
                     {"inTolerance", !Beyond(blip.offset, report.tolerance)}});
  }
  const auto black = report.picture.blackFrame;
  // The used stream comes first and is the only one marked "used". json::array is spelled out so
  // that a single object in braces becomes a list of one.
  nlohmann::json streams = nlohmann::json::array({StreamJson(audio, &report, "", true)});
  for (const StreamSync& other : others)
    streams.push_back(StreamJson(other.audio, other.report ? &*other.report : nullptr, other.why, false));
  // nlohmann::json keeps the keys of an object sorted, so the order of these lines has no effect
  // on the printed order.
  return {
      {"audioStreams", streams},
      {"file", path},
      {"video", {{"stream", video.stream}, {"codec", video.codec}, {"width", video.width}, {"height", video.height},
                 {"rate", RateText(video.rate)}, {"fps", FramesPerSecond(video.rate)}}},
      {"audio", {{"stream", audio.stream}, {"codec", audio.codec}, {"sampleRate", audio.sampleRate}, {"layout", audio.layout}}},
      {"leader", {{"firstFrame", report.picture.firstFrame}, {"firstFrameTime", report.picture.firstFrameStart}}},
      {"numerals", numerals},
      {"blackAfterTwo", black ? nlohmann::json({{"frame", black->frame}, {"time", black->start}}) : nlohmann::json()},
      {"blips", blips},
      {"timecode", TimecodeJson(video, TimeTheAction(video, report.picture))},
      {"summary", SummaryLine(report)},
      {"toleranceMs", Milliseconds(report.tolerance)},
      {"inSync", report.inSync},
  };
}

}  // namespace tessaly::check

namespace tessaly::check {
namespace {

// The mark the verdict goes by: the flash frame where there is one.
std::pair<const PopMark*, const char*> Judged(const PopReport& report) {
  if (report.flash) return {&*report.flash, kFlashName};
  // With no flash the timecode mark is read unchecked, so a report must carry at least one of the
  // two. The pointer leads into `report` and is good only as long as that lives.
  return {&report.timecode->two, kTwoName};
}

// Words and thresholds follow SummaryLine, but the offset is the one at the mark Judged picks,
// named by its phrase instead of a numeral.
std::string PopSummary(const PopReport& report) {
  const auto [mark, name] = Judged(report);
  const double ms = Milliseconds(mark->offset);
  if (std::abs(ms) < 0.0005) return std::string("audio in sync at ") + name;
  return Printed(std::abs(ms) < 0.05 ? "audio %.3f ms %s at " : "audio %.1f ms %s at ", std::abs(ms), ms < 0 ? "early" : "late") + name;
}

}  // namespace

std::string PopReportText(const std::string& path, const DecodedMedia& media, const PopReport& report) {
  const PopOnset& pop = report.pop;
  // The level is an amplitude with 1 as full scale: 0.1 gives 20 * log10(0.1) = -20 dBFS. The
  // floor of 1e-9 stops a level of zero from printing as minus infinity and gives -180 instead.
  std::string text = path + ": a pop, not this module's leader: " +
                     Printed("%d Hz at %.6f s (sample %.1f), channel %d, %.1f dBFS\n", pop.frequency, pop.time, pop.sample,
                             pop.channel + 1, 20 * std::log10(std::max(pop.level, 1e-9)));
  text += StreamLines(media);
  if (report.flash)
    text += "flash frame: " + MarkText(*report.flash) + ": pop " + OffsetText(report.flash->offset, media) + "\n";
  else
    text += "flash frame: none at the pop\n";
  if (report.timecode) {
    const TimecodeMark& mark = *report.timecode;
    text += "timecode: the first frame of action at " + TimecodeText(mark.action) +
            (mark.actionGiven ? " (--first-frame)" : " (the hour after the pop)") + "; 2 s before it " + MarkText(mark.two) +
            ": pop " + OffsetText(mark.two.offset, media) + "\n";
  } else {
    text += "timecode: none in the file to place the pop by\n";
  }
  // The judged mark's name ends the verdict, while the verdict itself is report.inSync as it was
  // handed in.
  const char* name = Judged(report).second;
  const bool quarter = std::abs(report.tolerance - DefaultTolerance(media.video.rate)) < 1e-12;
  const std::string limit = Printed("%.1f ms", Milliseconds(report.tolerance)) + (quarter ? " (a quarter frame)" : "");
  return text + PopSummary(report) + "\n" + (report.inSync ? "in sync: the pop within " : "out of sync: the pop beyond ") +
         limit + " of " + name + "\n";
}

nlohmann::json PopReportJson(const std::string& path, const DecodedMedia& media, const PopReport& report) {
  const PopOnset& pop = report.pop;
  // Starts as JSON null and stays so when the report has no timecode mark; the key is written
  // either way.
  nlohmann::json timecode;
  if (report.timecode)
    timecode = {{"file", media.video.timecode},
                {"firstFrameOfAction", TimecodeText(report.timecode->action)},
                {"firstFrameOfActionGiven", report.timecode->actionGiven},
                {"two", MarkJson(report.timecode->two, media)}};
  // "judgedBy" follows the same choice as Judged, the flash before the timecode, and has to change
  // with it. "level" is the plain amplitude here, where the text gives dBFS.
  return {
      {"file", path},
      {"leader", {{"kind", "pop"}, {"judgedBy", report.flash ? "flash" : "timecode"}}},
      {"video", {{"stream", media.video.stream}, {"codec", media.video.codec}, {"width", media.video.width},
                 {"height", media.video.height}, {"rate", RateText(media.video.rate)}, {"fps", FramesPerSecond(media.video.rate)}}},
      {"audio", {{"stream", media.audio.stream}, {"codec", media.audio.codec}, {"sampleRate", media.audio.sampleRate},
                 {"layout", media.audio.layout}}},
      {"pop", {{"time", pop.time}, {"sample", pop.sample}, {"channel", pop.channel + 1}, {"frequency", pop.frequency},
               {"level", pop.level}}},
      {"flash", report.flash ? MarkJson(*report.flash, media) : nlohmann::json()},
      {"timecode", timecode},
      {"summary", PopSummary(report)},
      {"toleranceMs", Milliseconds(report.tolerance)},
      {"inSync", report.inSync},
  };
}

namespace {

// "58:12", "1:58:12".
std::string DurationText(double seconds) {
  // Rounding to whole seconds comes before the split, so 59.6 s becomes "1:00" and not "0:60".
  // 7092 s splits into 1 hour, 7092 / 60 % 60 = 58 minutes and 12 seconds.
  const auto whole = static_cast<long long>(std::llround(std::abs(seconds)));
  return whole >= 3600 ? Printed("%lld:%02lld:%02lld", whole / 3600, whole / 60 % 60, whole % 60)
                       : Printed("%lld:%02lld", whole / 60, whole % 60);
}

}  // namespace

std::string TailText(const DecodedMedia& media, const TailReport& tail, double headOffset, double headTime, double tolerance) {
  const PopOnset& pop = tail.pop;
  std::string text = Printed("tail: a pop at %.6f s (sample %.1f), channel %d; the last frame of action frame %lld (%s), ", pop.time,
                             pop.sample, pop.channel + 1, static_cast<long long>(tail.lastFrameOfAction),
                             tail.byTimecode ? "--last-frame" : "before the black run the pop sounds in");
  text += "2 s after it " + MarkText(tail.mark) + ": pop " + OffsetText(tail.mark.offset, media) + "\n";
  if (tail.flash) text += "tail flash frame: " + MarkText(*tail.flash) + ": pop " + OffsetText(tail.flash->offset, media) + "\n";
  const PopMark& judged = tail.Judged();
  const double head = Tidy(Milliseconds(headOffset), 0.05), end = Tidy(Milliseconds(judged.offset), 0.05);
  // Taken from the unrounded offsets, so it may differ by 0.1 from what the two printed figures
  // suggest: 2.04 and 14.06 print as +2.0 and +14.1, with a drift of 12.0.
  const double drift = Milliseconds(judged.offset - headOffset);
  const std::string over = DurationText(judged.start - headTime);
  // A drift that would print as 0.0 ms is put into words instead. The line gives only its size;
  // the direction is seen from the head and tail figures beside it.
  text += Printed("head %+.1f ms, tail %+.1f ms: ", head, end) +
          (std::abs(drift) < 0.05 ? "no drift over " + over : Printed("the sound drifts %.1f ms over ", std::abs(drift)) + over) + "\n";
  const bool quarter = std::abs(tolerance - DefaultTolerance(media.video.rate)) < 1e-12;
  const std::string limit = Printed("%.1f ms", Milliseconds(tolerance)) + (quarter ? " (a quarter frame)" : "");
  return text + (tail.inSync ? "tail in sync: the pop within " : "tail out of sync: the pop beyond ") + limit + "\n";
}

nlohmann::json TailJson(const DecodedMedia& media, const TailReport& tail, double headOffset, double headTime) {
  // Kept in seconds and with its sign, unlike the text: positive when the sound is later against
  // the picture at the tail than at the head.
  const double drift = tail.Judged().offset - headOffset;
  return {{"pop", {{"time", tail.pop.time}, {"sample", tail.pop.sample}, {"channel", tail.pop.channel + 1},
                   {"frequency", tail.pop.frequency}, {"level", tail.pop.level}}},
          {"lastFrameOfAction", tail.lastFrameOfAction},
          {"lastFrameOfActionBy", tail.byTimecode ? "timecode" : "black"},
          {"frame", MarkJson(tail.mark, media)},
          {"flash", tail.flash ? MarkJson(*tail.flash, media) : nlohmann::json()},
          {"judgedBy", tail.flash ? "flash" : "frame"},
          {"inSync", tail.inSync},
          {"drift", {{"ms", Milliseconds(drift)}, {"samples", drift * media.audio.sampleRate},
                     {"overSeconds", tail.Judged().start - headTime}}}};
}

}  // namespace tessaly::check
