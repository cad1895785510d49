/*
 * Reads the words of a command line into a CommandLine, or into help, a version or an error with
 * its exit code. ParseCommandLine builds a CLI11 app with one subcommand for each runnable row of
 * the caller's table, and the option groups of that row pick its options from kOptionRows. A
 * reader function per option checks its value and stores it in a ParseState that all of them
 * share. What depends on several options, or on the order they were typed in, waits for Finish,
 * which runs only after CLI11 has accepted every word.
 */
#include "tessaly/cli/command_line.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string_view>

#include "tessaly/base/parse_number.h"
#include "tessaly/base/word_list.h"
#include "tessaly/settings/leader_settings_file.h"

namespace tessaly {
namespace {

// The exception is a CLI::ParseError, so ParseCommandLine catches it and returns the message with
// exit code 2. Because this never returns, a reader may use its parsed value straight after the
// check.
[[noreturn]] void Refuse(const std::string& option, const std::string& what, const std::string& value) {
  throw CLI::ValidationError(option + " needs " + what + ", not '" + value + "'");
}

// What one parse fills in beyond the plain fields: the settings options
// apply in a fixed order, the last of each kind winning, and a named size's
// pixel aspect gives way to an explicit --aspect.
struct ParseState {
  // Becomes the result once Finish has filled in the aspect, the rate, the timecode and the
  // settings edits.
  CommandLine line;
  std::optional<PixelAspect> sizeAspect;
  std::optional<PixelAspect> explicitAspect;
  // A named size's rate gives way to an explicit --rate, wherever it stands.
  std::optional<FrameRate> sizeRate;
  // Kept apart from line.rate until Finish, because CLI11 runs the readers in its own order and
  // not in the order typed.
  std::optional<FrameRate> explicitRate;
  // Held against the rate once every option is read.
  std::optional<std::pair<std::string, TimecodeLabel>> timecode;
  // The settings options, applied in the order given so that the last word counts.
  std::map<const CLI::Option*, SettingsEdit> edits;
  // The subcommand that was used, set by its callback. Finish and MarkKeptByLike need it for the
  // order in which its options were typed.
  CLI::App* command = nullptr;
};

// How an option's value is read into the command line: refused with what it
// needs when it is not one.
using ReadValue = void (*)(ParseState& s, const std::string& v);

// These readers store the text as it is, so a wrong path, codec or name goes unnoticed here and
// has to be dealt with by whoever uses it.
void ReadModule(ParseState& s, const std::string& v) { s.line.module = v; }
void ReadSettingsFile(ParseState& s, const std::string& v) { s.line.settingsFile = v; }
void ReadOut(ParseState& s, const std::string& v) { s.line.out = v; }
void ReadCodec(ParseState& s, const std::string& v) { s.line.codec = v; }
void ReadWithEncoder(ParseState& s, const std::string& v) { s.line.withEncoder = v; }
void ReadScreenshot(ParseState& s, const std::string& v) { s.line.screenshot = v; }
// Filling `like` is also what makes Finish hold back the timecode and note which options override
// the programme file.
void ReadLike(ParseState& s, const std::string& v) {
  s.line.like.emplace();
  s.line.like->path = v;
}

// The delivery options stay text as well: neither the timecodes nor the durations among them are
// checked in this file.
void ReadLayout(ParseState& s, const std::string& v) { s.line.delivery.layout = v; }
void ReadSlateFile(ParseState& s, const std::string& v) { s.line.delivery.slateFile = v; }
void ReadBarsAt(ParseState& s, const std::string& v) { s.line.delivery.barsAt = v; }
void ReadBarsFor(ParseState& s, const std::string& v) { s.line.delivery.barsFor = v; }
void ReadSlateAt(ParseState& s, const std::string& v) { s.line.delivery.slateAt = v; }
void ReadSlateFor(ParseState& s, const std::string& v) { s.line.delivery.slateFor = v; }
void ReadActionAt(ParseState& s, const std::string& v) { s.line.delivery.actionAt = v; }

// Two refusals: one for text that is no size at all, one for a size that was read but lies outside
// what can be drawn. The second names the limits, so the user learns which of the two went wrong.
void ReadSize(ParseState& s, const std::string& v) {
  const auto choice = ParseFrameSize(v);
  if (!choice) Refuse("--size", "WxH or a name (" + ListOf(FrameSizeNames(), ", ") + ")", v);
  if (!DrawableFrameSize(choice->size))
    Refuse("--size", "a width from " + std::to_string(kLeastFrameWidth) + " to " + std::to_string(kMostFrameSide) +
                         " and a height from " + std::to_string(kLeastFrameHeight) + " to " +
                         std::to_string(kMostFrameSide),
           v);
  s.line.size = choice->size;
  // A named size may bring its own aspect and rate. They are only noted here, since an explicit
  // --aspect or --rate beats them wherever it stands.
  s.sizeAspect = choice->aspect;
  s.sizeRate = choice->rate;
}

// The result is stored before it is tested, which does no harm: Refuse throws, and the state is
// then dropped unread. ReadFields, ReadSignal and ReadTime work the same way.
void ReadAspect(ParseState& s, const std::string& v) {
  s.explicitAspect = ParsePixelAspect(v);
  if (!s.explicitAspect) Refuse("--aspect", "a pixel aspect N/D such as 10/11", v);
}

void ReadRate(ParseState& s, const std::string& v) {
  const auto rate = ParseFrameRate(v);
  if (!rate) Refuse("--rate", "a frame rate such as 29.97, 25 or 30000/1001", v);
  if (!RenderableFrameRate(*rate))
    Refuse("--rate", "a frame rate from " + std::to_string(kLeastFramesPerSecond) + " to " +
                         std::to_string(kMostFramesPerSecond) + " frames a second",
           v);
  // Not written to line.rate, where Finish could no longer tell a typed rate from the default and
  // so could not let it win over a named size's rate.
  s.explicitRate = *rate;
}

void ReadTimecode(ParseState& s, const std::string& v) {
  const std::optional<TimecodeLabel> label = ParseTimecodeLabel(v);
  if (!label) Refuse("--timecode", "a timecode HH:MM:SS:FF, or HH:MM:SS;FF for drop-frame", v);
  // The typed text is kept beside the label for the error message in Finish. Whether the label
  // exists cannot be told yet, as it depends on the rate: frame 27 of a second exists at 30 fps
  // but not at 25.
  s.timecode = {v, *label};
}

void ReadChannels(ParseState& s, const std::string& v) {
  const std::optional<int> channels = ParseChannelLayout(v);
  if (!channels) Refuse("--channels", ListOf(ChannelLayoutNames(), " or "), v);
  s.line.channels = *channels;
}

void ReadTracks(ParseState& s, const std::string& v) {
  const std::optional<SoundTracks> tracks = ParseSoundTracks(v);
  if (!tracks)
    Refuse("--tracks", "up to " + std::to_string(kMostSoundTracks) + " tracks of " + ListOf(ChannelLayoutNames(), " or ") +
                           ", comma-separated, each Nx for N of them (8xmono, 2xstereo, 5.1,stereo)",
           v);
  s.line.tracks = *tracks;
}

void ReadPopLevel(ParseState& s, const std::string& v) {
  // The isfinite test is needed beside the range: a NaN compares false both ways and would slip
  // past the two limits.
  double level = 0;
  // Above 0 dBFS the blip would clip.
  if (!ParseNumber(v, level) || !std::isfinite(level) || level > 0 || level < kQuietestPopLevel)
    Refuse("--pop-level", "a level in dBFS from " + std::to_string(static_cast<int>(kQuietestPopLevel)) + " to 0, such as -20", v);
  s.line.popLevel = level;
}

// The line-up levels by the practice that sets them.
struct LineUpRow {
  const char* name;
  double level;  // dBFS
};

// ReadLineUp, its refusal and the {line-ups} help text all walk this table, so a new practice
// needs only a row here.
constexpr LineUpRow kLineUps[] = {
    {"us",  kLeaderPopLevel},
    {"ebu", -18},
};

// "-20", "-6.5".
std::string LevelName(double level) {
  // A stream drops trailing zeros, where std::to_string would give "-6.500000".
  std::ostringstream name;
  name << level;
  return name.str();
}

// With levels the names read like "ebu (-18 dBFS)", for the help; without them they are the words
// a user can type, for the refusal.
std::vector<std::string> LineUpNames(bool withLevels) {
  std::vector<std::string> names;
  for (const LineUpRow& row : kLineUps) {
    names.emplace_back(row.name);
    if (withLevels) names.back() += " (" + LevelName(row.level) + " dBFS)";
  }
  return names;
}

// Writes the same field as --pop-level. AddCommand makes the two exclude each other, so neither
// can silently replace the other.
void ReadLineUp(ParseState& s, const std::string& v) {
  for (const LineUpRow& row : kLineUps)
    if (v == row.name) {
      s.line.popLevel = row.level;
      return;
    }
  Refuse("--line-up", ListOf(LineUpNames(false), " or "), v);
}

void ReadFields(ParseState& s, const std::string& v) {
  s.line.fields = ParseFieldOrder(v);
  if (!s.line.fields) Refuse("--fields", ListOf(FieldOrderNames(), " or "), v);
}

void ReadSignal(ParseState& s, const std::string& v) {
  s.line.signal = ParsePictureSignal(v);
  if (!s.line.signal) Refuse("--hdr", ListOf(PictureSignalNames(), " or "), v);
}

void ReadSampleRate(ParseState& s, const std::string& v) {
  // Read as a double and then held to whole numbers, so 44100.5 is refused. No isfinite test is
  // needed: a NaN is not equal to its own floor, and infinity lies above the upper limit.
  double rate = 0;
  if (!ParseNumber(v, rate) || rate != std::floor(rate) || rate < kLeastSampleRate || rate > kMostSampleRate)
    Refuse("--sample-rate", "a whole number of samples a second from " + std::to_string(kLeastSampleRate) + " to " +
                                std::to_string(kMostSampleRate),
           v);
  s.line.sampleRate = static_cast<float>(rate);
}

void ReadTime(ParseState& s, const std::string& v) {
  s.line.time = ParseSeconds(v);
  if (!s.line.time) Refuse("--time", "seconds such as 7.6 or 38/5", v);
}

void ReadFrame(ParseState& s, const std::string& v) {
  // Signed, so that a negative number can be read and refused by the check below it.
  std::int64_t number = 0;
  if (!ParseNumber(v, number) || number < 0) Refuse("--frame", "a frame number such as 228", v);
  s.line.frame = number;
}

void ReadThreads(ParseState& s, const std::string& v) {
  // ParseNumber writes straight into the field. A refused count may therefore be left there, but
  // the throw means that no caller gets to see it. Zero is refused and does not stand for "choose
  // for me"; leaving the option out does that.
  if (!ParseNumber(v, s.line.threads) || s.line.threads == 0 || s.line.threads > kMaxThreads)
    Refuse("--threads", "a thread count from 1 to " + std::to_string(kMaxThreads), v);
}

// With a 64-bit size_t the limit is 2^44 - 1 megabytes. One more, times 2^20 bytes, would be 2^64
// and wrap to 0. Zero itself is accepted.
void ReadCacheMegabytes(ParseState& s, const std::string& v) {
  // Bounded so that the budget in bytes cannot wrap round to a tiny one.
  if (!ParseNumber(v, s.line.cacheMegabytes) || s.line.cacheMegabytes > (std::numeric_limits<std::size_t>::max() >> 20))
    Refuse("--cache-mb", "a size in megabytes", v);
}

// Zero is a valid tolerance. Infinity is refused, so the check cannot be switched off this way.
void ReadTolerance(ParseState& s, const std::string& v) {
  double ms = 0;
  if (!ParseNumber(v, ms) || !std::isfinite(ms) || ms < 0) Refuse("--tolerance", "a time in milliseconds", v);
  s.line.toleranceMs = ms;
}

// Seconds (90, 90s), minutes (10m), hours (2h), MM:SS or HH:MM:SS, or "all".
void ReadWithin(ParseState& s, const std::string& v) {
  if (v == "all") {
    // Infinity stands for no limit, so code that uses withinSeconds has to cope with a value that
    // is not finite.
    s.line.withinSeconds = std::numeric_limits<double>::infinity();
    return;
  }
  double seconds = 0;
  std::string number = v;
  double unit = 1;
  // A last letter s, m or h sets the unit and is cut off before the number is read: "10m" becomes
  // 10 with a unit of 60, which makes 600 s.
  if (!v.empty() && (v.back() == 's' || v.back() == 'm' || v.back() == 'h')) {
    unit = v.back() == 'h' ? 3600 : v.back() == 'm' ? 60 : 1;
    number.pop_back();
  }
  bool read = ParseNumber(number, seconds) && std::isfinite(seconds);
  // The colon form is tried only when the text is no plain number and has no m or h behind it, so
  // the two ways of giving a unit cannot be mixed.
  if (!read && unit == 1 && v.find(':') != std::string::npos) {
    seconds = 0;
    read = true;
    std::size_t from = 0;
    for (int part = 0; read && from <= v.size(); ++part) {
      // For the last part find returns npos, and min turns that into the end of the text. `from`
      // then lands one past the end, which stops the loop.
      const std::size_t colon = std::min(v.find(':', from), v.size());
      double value = 0;
      // At most three parts, and only the first may reach 60 or more: "90:00" is an hour and a
      // half, while "1:75" is refused.
      read = part < 3 && ParseNumber(v.substr(from, colon - from), value) && value >= 0 && (from == 0 || value < 60);
      // Each further part moves the sum up by a factor of 60. For "1:30:00" it goes 1, then 1 * 60
      // + 30 = 90, then 90 * 60 + 0 = 5400 seconds.
      seconds = seconds * 60 + value;
      from = colon + 1;
    }
  }
  // Zero and negative durations are refused here for every form, since a search over no time at
  // all could find nothing.
  if (!read || seconds * unit <= 0) Refuse("--within", "a duration such as 600, 90s, 10m, 2h, 10:00 or 1:30:00, or all", v);
  s.line.withinSeconds = seconds * unit;
}

// Checks only the form of the timecode. The label is stored unconverted, because the rate it
// counts in belongs to the media file and is not known while parsing.
void ReadActionFrame(const char* name, std::optional<TimecodeLabel>& frame, const std::string& v) {
  frame = ParseTimecodeLabel(v);
  if (!frame) Refuse(name, "a timecode HH:MM:SS:FF (HH:MM:SS;FF for drop-frame)", v);
}
void ReadFirstFrame(ParseState& s, const std::string& v) { ReadActionFrame("--first-frame", s.line.firstFrame, v); }
void ReadLastFrame(ParseState& s, const std::string& v) { ReadActionFrame("--last-frame", s.line.lastFrame, v); }

// Streams are counted from 0, so 0 is a valid choice and only negative numbers are refused.
void ReadStream(const char* name, int& stream, const std::string& v) {
  if (!ParseNumber(v, stream) || stream < 0) Refuse(name, "a stream number", v);
}
void ReadVideoStream(ParseState& s, const std::string& v) { ReadStream("--video-stream", s.line.videoStream, v); }
void ReadAudioStream(ParseState& s, const std::string& v) { ReadStream("--audio-stream", s.line.audioStream, v); }

// The groups of an option every command takes.
constexpr unsigned kEveryCommand = ~0u;

// Tells AddOption how to register a row, and so which of the row's pointers it will use.
enum class OptionForm {
  kValue,     // a value read by its row's reader
  kOut,       // the same, with the command's own help and default
  kFlag,      // no value: sets its row's field
  kSettings,  // the colour and cue options, one for each settings field
};

// Which members a row must fill depends on its form. kValue and kOut need `read`, kFlag needs
// `flag`, and the kSettings row needs neither a name nor a help text, as AddSettingsFields takes
// both from kSettingFields. A kOut row leaves its help null because the command's own is used.
struct OptionRow {
  unsigned groups;          // OptionGroup bits: the commands that take it
  const char* name;
  OptionForm form;
  const char* valueName;    // what its value looks like, for the help
  const char* defaultText;  // shown in the help; nullptr for none
  ReadValue read;
  // A pointer to member lets the constant table name a field before any CommandLine exists;
  // AddOption applies it to the one being filled.
  bool CommandLine::*flag;
  const char* help;
};

// Every option, in the order the help lists them. A name in braces in a help
// or a default stands for what its table holds (HelpFact).
// clang-format off
constexpr OptionRow kOptionRows[] = {
    // groups                           name              form                 value      default        read                 flag
    {kModuleOption,                     "--module",       OptionForm::kValue,    "FILE",    nullptr,       ReadModule,         nullptr,
     "the importer module [beside tessaly]"},
    {kCheckOptions,                     "--tolerance",    OptionForm::kValue,    "MS",      nullptr,       ReadTolerance,      nullptr,
     "how far a blip may lie from its frame, in ms [a quarter frame]"},
    {kCheckOptions,                     "--video-stream", OptionForm::kValue,    "N",       nullptr,       ReadVideoStream,    nullptr,
     "the file's stream to read [the first of its kind]"},
    {kCheckOptions,                     "--audio-stream", OptionForm::kValue,    "N",       nullptr,       ReadAudioStream,    nullptr,
     "the file's audio stream to read [each, the default-flagged first]"},
    {kCheckOptions,                     "--first-frame",  OptionForm::kValue,    "HH:MM:SS:FF", nullptr,     ReadFirstFrame,     nullptr,
     "another maker's leader: the first frame of action, 2 s after its pop [the hour after the pop]"},
    {kCheckOptions,                     "--last-frame",   OptionForm::kValue,    "HH:MM:SS:FF", nullptr,     ReadLastFrame,      nullptr,
     "the programme's last frame of action, 2 s before the tail pop [the frame before the black run the pop sounds in]"},
    {kCheckOptions,                     "--within",       OptionForm::kValue,    "DURATION", "10m",        ReadWithin,         nullptr,
     "how far into the file the leader may start: 600, 90s, 10m, 2h, 10:00, 1:30:00 or all"},
    {kOutOption,                        "--out",          OptionForm::kOut,      "PATH",    nullptr,       ReadOut,            nullptr,
     nullptr},
    {kTimeOptions,                      "--time",         OptionForm::kValue,    "SECONDS", nullptr,       ReadTime,           nullptr,
     "the instant, in seconds: 7.6 or N/D"},
    {kTimeOptions,                      "--frame",        OptionForm::kValue,    "N",       nullptr,       ReadFrame,          nullptr,
     "the instant as a frame number at --rate"},
    {kRateOption,                       "--rate",         OptionForm::kValue,    "RATE",    "{rate}",      ReadRate,           nullptr,
     "frame rate: {rates} or N/D; {standard rates}"},
    {kTimecodeOption,                   "--timecode",     OptionForm::kValue,    "HH:MM:SS:FF", nullptr,     ReadTimecode,       nullptr,
     "the first frame's timecode, HH:MM:SS;FF for drop-frame [00:59:49:00, the hour less the leader]"},
    {kLikeOption,                       "--like",         OptionForm::kValue,    "FILE",    nullptr,       ReadLike,           nullptr,
     "a programme file whose size, rate, pixel aspect, colour tags, field order, sound, container, codec (its profile and depth) and start "
     "(less the leader) the leader takes; options after it override it"},
    {kDeliveryOptions,                  "--layout",       OptionForm::kValue,    "NAME",    nullptr,       ReadLayout,         nullptr,
     "the master's layout of head and tail: us or ebu [us]"},
    {kDeliveryOptions,                  "--bars-at",      OptionForm::kValue,    "HH:MM:SS:FF", nullptr,     ReadBarsAt,         nullptr,
     "bars and tone start [the layout's]"},
    {kDeliveryOptions,                  "--bars-for",     OptionForm::kValue,    "SECONDS", nullptr,       ReadBarsFor,        nullptr,
     "how long bars and tone last [the layout's]"},
    {kDeliveryOptions,                  "--slate-at",     OptionForm::kValue,    "HH:MM:SS:FF", nullptr,     ReadSlateAt,        nullptr,
     "the slate starts [the layout's]"},
    {kDeliveryOptions,                  "--slate-for",    OptionForm::kValue,    "SECONDS", nullptr,       ReadSlateFor,       nullptr,
     "how long the slate lasts [the layout's]"},
    {kDeliveryOptions,                  "--action-at",    OptionForm::kValue,    "HH:MM:SS:FF", nullptr,     ReadActionAt,       nullptr,
     "the programme's first frame of action [the layout's hour]"},
    {kDeliveryOptions,                  "--slate",        OptionForm::kValue,    "FILE",    nullptr,       ReadSlateFile,      nullptr,
     "a JSON file of the slate's fields, applied before --slate-field"},
    {kPartsOption,                      "--head",         OptionForm::kFlag,     nullptr,   nullptr,       nullptr,            &CommandLine::head,
     "a master's head alone: bars and tone, slate, black, the leader, black"},
    {kPartsOption,                      "--tail",         OptionForm::kFlag,     nullptr,   nullptr,       nullptr,            &CommandLine::tail,
     "a master's tail alone: black, the tail pop on a flash frame, black"},
    {kPictureOptions,                   "--size",         OptionForm::kValue,    "SIZE",    "1080p",       ReadSize,           nullptr,
     "frame size: WxH or {sizes}"},
    {kPictureOptions,                   "--aspect",       OptionForm::kValue,    "N/D",     nullptr,       ReadAspect,         nullptr,
     "pixel aspect N/D [1/1, or what a named size implies]"},
    {kScanOptions,                      "--fields",       OptionForm::kValue,    "ORDER",   nullptr,       ReadFields,         nullptr,
     "interlaced frames, each woven from two fields half a frame apart, the first shown first: {field orders} [progressive]"},
    {kScanOptions,                      "--hdr",          OptionForm::kValue,    "SIGNAL",  nullptr,       ReadSignal,         nullptr,
     "an HDR leader in 10-bit BT.2020, its white at HDR reference white (203 cd/m2): {signals} [sdr]"},
    {kSoundOption,                      "--sample-rate",  OptionForm::kValue,    "HZ",      "48000",       ReadSampleRate,     nullptr,
     "audio samples per second"},
    {kChannelsOption,                   "--channels",     OptionForm::kValue,    "LAYOUT",  "{layout}",    ReadChannels,       nullptr,
     "the sound's channels, each with the leader's sound: {layouts}"},
    {kChannelsOption,                   "--tracks",       OptionForm::kValue,    "TRACKS",  nullptr,       ReadTracks,         nullptr,
     "sound tracks in place of --channels, each with the leader's sound on every channel: 8xmono, 2xstereo, 5.1,stereo"},
    {kPopLevelOption,                   "--pop-level",    OptionForm::kValue,    "DB",      nullptr,       ReadPopLevel,       nullptr,
     "the blips' peak in dBFS: 0 is the module's own level [render: {leader level}, line-up as in the US; audio: {module level}]"},
    {kPopLevelOption,                   "--line-up",      OptionForm::kValue,    "NAME",    nullptr,       ReadLineUp,         nullptr,
     "the blips' peak at the line-up level of a practice: {line-ups}"},
    {kRenderOptions | kBenchOptions,    "--threads",      OptionForm::kValue,    "N",       nullptr,       ReadThreads,        nullptr,
     "render threads [one for each CPU the process may use]"},
    {kRenderOptions,                    "--codec",        OptionForm::kValue,    "NAME",    nullptr,       ReadCodec,          nullptr,
     "video codec in place of the container's own: {codecs}"},
    {kBenchOptions,                     "--with-encoder", OptionForm::kValue,    "CODEC",   nullptr,       ReadWithEncoder,    nullptr,
     "also time the whole job into a leader file of this codec: {codecs}"},
    {kCacheOption,                      "--cache-mb",     OptionForm::kValue,    "MB",      "32",          ReadCacheMegabytes, nullptr,
     "the host's frame cache budget"},
    {kSettingsOptions,                  "--settings",     OptionForm::kValue,    "FILE",    nullptr,       ReadSettingsFile,   nullptr,
     "a JSON settings file, applied before the options below"},
    {kSettingsOptions,                  nullptr,          OptionForm::kSettings, "#RRGGBB", nullptr,       nullptr,            nullptr,
     nullptr},
    {kJsonOption,                       "--json",         OptionForm::kFlag,     nullptr,   nullptr,       nullptr,            &CommandLine::json,
     "print as JSON"},
    {kScreenshotOption,                 "--screenshot",   OptionForm::kValue,    "FILE.png", nullptr,      ReadScreenshot,     nullptr,
     "save a PNG of the open dialog, then cancel it"},
    {kEveryCommand,                     "--verbose,-v",   OptionForm::kFlag,     nullptr,   nullptr,       nullptr,            &CommandLine::verbose,
     "say more, and show the host's log"},
};
// clang-format on

// What a {name} in an option's help or default stands for: what one table holds.
struct HelpFactRow {
  const char* name;
  // Called while the options are being added, so the help shows what the tables hold at that
  // moment and does not have to be kept in step by hand.
  std::string (*fact)(const CommandTable& table);
};

// clang-format off
const HelpFactRow kHelpFacts[] = {
    {"rates",          [](const CommandTable&) { return FrameRateNames(); }},
    {"rate",           [](const CommandTable&) { return FrameRateName(CommandLine{}.rate); }},
    {"standard rates", [](const CommandTable&) { return StandardRatesNote(); }},
    {"sizes",          [](const CommandTable&) { return FrameSizeNamesGrouped(); }},
    {"layouts",        [](const CommandTable&) { return ListOf(ChannelLayoutNames(), ", "); }},
    {"layout",         [](const CommandTable&) { return ChannelLayoutName(kLeaderFileChannels); }},
    {"codecs",         [](const CommandTable& table) { return ListOf(table.videoCodecs, ", "); }},
    {"line-ups",       [](const CommandTable&) { return ListOf(LineUpNames(true), " or "); }},
    {"field orders",   [](const CommandTable&) { return ListOf(FieldOrderNames(), ", "); }},
    {"signals",        [](const CommandTable&) { return ListOf(PictureSignalNames(), ", "); }},
    {"leader level",   [](const CommandTable&) { return LevelName(kLeaderPopLevel); }},
    {"module level",   [](const CommandTable&) { return LevelName(kModulePopLevel); }},
};
// clang-format on

std::string HelpFact(std::string_view name, const CommandTable& table) {
  for (const HelpFactRow& row : kHelpFacts)
    if (name == row.name) return row.fact(table);
  // Reached when a row uses a name in braces that kHelpFacts lacks. The commands are built ahead
  // of the try block in ParseCommandLine, so this leaves that function on any run that adds the
  // option, not just when help is asked for.
  throw std::logic_error("no help fact named " + std::string(name));
}

std::string HelpText(std::string help, const CommandTable& table) {
  // Replaces each {name} in place, going from left to right. Each opening brace in a row's text
  // needs its closing one, as the name is taken from between them.
  for (std::size_t open = help.find('{'); open != std::string::npos; open = help.find('{', open)) {
    const std::size_t close = help.find('}', open);
    const std::string fact = HelpFact(std::string_view(help).substr(open + 1, close - open - 1), table);
    help.replace(open, close - open + 1, fact);
    // Goes on behind the inserted text, so a brace inside a fact is not taken for another name.
    open += fact.size();
  }
  return help;
}

// The colour and cue options, from the settings fields: a colour takes its
// value as given, to be checked once the parse is over; a flag has its --no- form.
void AddSettingsFields(CLI::App& app, ParseState& s, const OptionRow& row) {
  for (const SettingField& field : kSettingFields) {
    if (field.kind == SettingKind::Colour) {
      CLI::Option* option =
          app.add_option(field.option, field.help)->type_name(row.valueName)->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
      // The empty value marks an edit whose value has yet to come from the command line. Finish
      // looks for that mark and fills it in, whereas the flags below carry their "1" or "0" from
      // the start.
      s.edits[option] = {field.key, ""};
    } else {
      s.edits[app.add_flag(field.option, field.help)->default_str("")] = {field.key, "1"};
      // `+ 2` steps over the leading dashes of the option's name, so that "--no-" can go in front
      // of the bare word. Both forms set the same key, and the one typed later wins.
      s.edits[app.add_flag("--no-" + std::string(field.option + 2), field.offHelp)->default_str("")] = {field.key, "0"};
    }
  }
}

void AddOption(CLI::App& app, ParseState& s, const OptionRow& row, const CommandRow& entry, const CommandTable& table) {
  // One row of the table stands for a whole family of options here, so nothing below applies to
  // it.
  if (row.form == OptionForm::kSettings) return AddSettingsFields(app, s, row);
  if (row.form == OptionForm::kFlag) {
    app.add_flag(row.name, s.line.*row.flag, row.help);
    return;
  }
  // The lambda copies the reader but holds the state by reference, so the ParseState must stay
  // where it is until the parse is over.
  const ReadValue read = row.read;
  const std::string help = HelpText(row.form == OptionForm::kOut ? entry.outHelp : row.help, table);
  CLI::Option* option =
      app.add_option_function<std::string>(row.name, [&s, read](const std::string& v) { read(s, v); }, help)
          ->type_name(row.valueName);
  // For --out the command decides: with a default in its row the option may be left out, without
  // one it is required.
  const char* defaultText = row.form == OptionForm::kOut ? entry.outDefault : row.defaultText;
  // default_str changes only what the help prints. The value in force when the option is absent is
  // the initial one in CommandLine, so a new default has to be set in both places.
  if (defaultText != nullptr)
    option->default_str(HelpText(defaultText, table));
  else if (row.form == OptionForm::kOut)
    option->required();
}

void AddCommand(CLI::App& app, ParseState& s, const CommandRow& entry, const CommandTable& table) {
  CLI::App* command = app.add_subcommand(entry.name, entry.summary);
  // CLI11 calls this only for the subcommand that was typed, which is how Finish learns which one
  // it was.
  command->callback([&s, command, name = entry.name] {
    s.line.command = name;
    s.command = command;
  });
  const unsigned o = entry.options;
  // The three positional forms all fill line.arguments. Their Throw policy replaces the TakeLast
  // set for the app, so that a second word is not quietly taken in place of the first.
  if (o & kModuleArgument)
    command->add_option("MODULE", s.line.arguments, "the importer module [beside tessaly]")
        ->expected(0, 1)
        ->multi_option_policy(CLI::MultiOptionPolicy::Throw);
  if (o & kFolderArgument)
    command->add_option("DIR", s.line.arguments, "the folder to look in")
        ->expected(1)
        ->required()
        ->multi_option_policy(CLI::MultiOptionPolicy::Throw);
  if (o & kFileArgument)
    command->add_option("FILE", s.line.arguments, "the media file")
        ->expected(1)
        ->required()
        ->multi_option_policy(CLI::MultiOptionPolicy::Throw);
  // The extra test for kEveryCommand matters for a command whose options are 0: it shares no bit
  // with any row and would otherwise go without --verbose.
  for (const OptionRow& row : kOptionRows)
    if ((o & row.groups) != 0 || row.groups == kEveryCommand) AddOption(*command, s, row, entry, table);
  // Stands outside the table because it gathers every value into a list, while a reader from the
  // table is handed a single string.
  if (o & kDeliveryOptions)
    command->add_option("--slate-field", s.line.delivery.slateFields,
                        "a slate field: title, episode, version, client, date, notes (KEY=TEXT, again for another)")
        ->type_name("KEY=TEXT");
  // get_option throws when the option is not there, so the two options of each pair below must
  // stay in the group that is tested. excludes works in both directions.
  if (o & kPartsOption) command->get_option("--head")->excludes(command->get_option("--tail"));
  // One instant: a time or a frame number.
  if (o & kTimeOptions) command->get_option("--time")->excludes(command->get_option("--frame"));
  // One level: a number or a practice's.
  if (o & kPopLevelOption) command->get_option("--pop-level")->excludes(command->get_option("--line-up"));
}

// Which options stand after the last --like, and so keep their own value.
void MarkKeptByLike(ParseState& s) {
  // Called only with a command chosen and `like` filled. parse_order has one entry for each time
  // an option was typed, in that order.
  const std::vector<CLI::Option*>& order = s.command->parse_order();
  const auto like = std::find_if(order.rbegin(), order.rend(),
                                 [](const CLI::Option* option) { return option->get_name() == "--like"; });
  std::vector<std::string> after;
  // The reverse search finds the last --like, and base() points just behind it. For "--size 720p
  // --like a.mov --rate 25" only --rate is collected, so the programme file decides the size and
  // the user the rate.
  for (auto it = like.base(); it != order.end(); ++it) after.push_back((*it)->get_name());
  const auto given = [&](const char* name) { return std::find(after.begin(), after.end(), name) != after.end(); };
  LikeProgramme& kept = *s.line.like;
  kept.keepsSize = given("--size");
  // A named size brings its aspect and rate, as it does without --like.
  kept.keepsAspect = given("--aspect") || (kept.keepsSize && s.sizeAspect);
  kept.keepsRate = given("--rate") || (kept.keepsSize && s.sizeRate);
  kept.keepsSampleRate = given("--sample-rate");
  // --tracks counts as well: either option says what the sound's channels are.
  kept.keepsChannels = given("--channels") || given("--tracks");
  kept.keepsCodec = given("--codec");
  kept.keepsOut = given("--out");
  kept.keepsTimecode = given("--timecode");
  kept.keepsFields = given("--fields");
  kept.keepsSignal = given("--hdr");
}

// Nothing, or what was wrong: a colour is named by the option it was typed
// with, not by the settings key it sets.
std::optional<std::string> Finish(ParseState& s) {
  // One way to say the sound's channels (said here, so that each option's help keeps its one line).
  if (s.line.tracks && s.line.channels) return "--tracks and --channels both say the sound's channels: give one";
  // An explicit aspect comes first, then the one a named size implies, then square pixels.
  s.line.aspect = s.explicitAspect.value_or(s.sizeAspect.value_or(kSquarePixels));
  // The same order for the rate, ending with the default already in the line. This has to come
  // before the timecode is checked, since both the check and the conversion use the final rate.
  s.line.rate = s.explicitRate.value_or(s.sizeRate.value_or(s.line.rate));
  if (s.line.like) {
    // The rate the timecode is held against may be the programme's.
    s.line.like->timecode = s.timecode;
    // Clearing it skips the check below, which would otherwise judge the label by a rate the
    // programme may still replace.
    s.timecode.reset();
    if (s.command != nullptr) MarkKeptByLike(s);
  }
  if (s.timecode) {
    const auto& [text, label] = *s.timecode;
    if (const std::optional<std::string> why = RefuseTimecodeLabel(label, s.line.rate))
      return "--timecode " + text + ": " + *why;
    // Converted only after RefuseTimecodeLabel has found nothing wrong with the label at this
    // rate.
    s.line.timecode = TimecodeOfLabel(label, s.line.rate);
  }
  if (s.command == nullptr) return std::nullopt;
  // An option typed twice appears twice in the parse order and has two results. The count pairs
  // them up: the first visit takes result 0, the second takes result 1.
  std::map<const CLI::Option*, std::size_t> seen;  // occurrences of each option so far
  for (const CLI::Option* option : s.command->parse_order()) {
    auto edit = s.edits.find(option);
    if (edit == s.edits.end()) continue;
    SettingsEdit given = edit->second;
    const std::size_t occurrence = seen[option]++;
    if (given.value.empty()) {
      given.value = option->results().at(occurrence);
      if (!ParseColour(given.value)) return option->get_name() + " needs a colour #rrggbb, not '" + given.value + "'";
    }
    // Repeated settings are all passed on in the order typed, across different options too;
    // applying them in this order is what lets the last one win.
    s.line.settingsEdits.push_back(given);
  }
  return std::nullopt;
}

// CLI11 gives long names without their dashes, which are put back so that they compare with the
// typed word. Short names such as -v are left out of the suggestions.
std::vector<std::string> OptionNames(const CLI::App& app) {
  std::vector<std::string> names;
  for (const CLI::Option* option : app.get_options()) {
    for (const std::string& name : option->get_lnames()) names.push_back("--" + name);
    for (const std::string& name : option->get_fnames()) names.push_back(name);
  }
  return names;
}

// Counts the fewest single-character insertions, deletions and replacements that turn one word
// into the other, with one row of the usual table. Two swapped letters count as 2: "--raet" is 2
// away from "--rate".
std::size_t EditDistance(const std::string& a, const std::string& b) {
  std::vector<std::size_t> row(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    std::size_t diagonal = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      // row[j] still holds the value for the previous letter of `a`. It is saved before being
      // overwritten, because the next column needs it as its diagonal.
      const std::size_t above = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

// Words CLI11 could not place: a mistyped option gets its nearest neighbour,
// anything else is a stray argument.
std::string DescribeExtras(const CLI::App& app, const std::vector<std::string>& extras,
                           std::span<const CommandRow> commands) {
  // Needs at least one word in `extras`; only the first is named in the message. Without a
  // subcommand the options are looked up in the app itself.
  const bool noCommand = app.get_subcommands().empty();
  const CLI::App* command = noCommand ? &app : app.get_subcommands().front();
  const std::string& word = extras.front();
  if (noCommand && word.rfind("-", 0) != 0) {
    // A command that is in the table but cannot be run was not added to the app, so CLI11 treats
    // it as unknown. Saying so is more use than suggesting a neighbour.
    for (const CommandRow& entry : commands)
      if (entry.run == nullptr && word == entry.name) return "the " + word + " command is not in this build";
    std::vector<std::string> names;
    // The empty filter asks CLI11 for every subcommand, where the call without an argument gives
    // only those that were typed.
    for (const CLI::App* sub : app.get_subcommands({})) names.push_back(sub->get_name());
    std::string error = "unknown command '" + word + "'";
    if (auto nearest = NearestOption(word, names)) error += " (did you mean " + *nearest + "?)";
    return error;
  }
  if (word.rfind("-", 0) != 0) return "unexpected argument '" + word + "'";
  // Cuts off a value joined by '=', so "--raet=25" is compared as "--raet".
  const std::string name = word.substr(0, word.find('='));
  std::string error = "unknown option " + name;
  if (auto nearest = NearestOption(name, OptionNames(*command))) error += " (did you mean " + *nearest + "?)";
  return error;
}

std::string Usage(const CLI::App& app) { return app.help("", CLI::AppFormatMode::Normal); }

}  // namespace

std::optional<std::string> NearestOption(const std::string& typed, const std::vector<std::string>& options) {
  std::optional<std::string> best;
  // Allows up to two edits, or a third of the typed length where that is more; the + 1 goes with
  // the strict comparison below. "--siez" has 6 characters and so a limit of 2, which just reaches
  // "--size". Nothing within the limit means no suggestion.
  std::size_t bestDistance = std::max<std::size_t>(2, typed.size() / 3) + 1;
  for (const std::string& option : options) {
    // A prefix of one option only is what the user meant.
    const std::size_t distance =
        option.rfind(typed, 0) == 0 && typed.size() > 3 ? 1 : EditDistance(typed, option);
    // A typed prefix of more than three characters counts as one edit, so "--tol" finds
    // "--tolerance" though six letters are missing. Between equal distances the option listed
    // first stays.
    if (distance < bestDistance) {
      bestDistance = distance;
      best = option;
    }
  }
  return best;
}

ParseResult ParseCommandLine(const std::vector<std::string>& words, const CommandTable& table) {
  const std::span<const CommandRow> commands = table.commands;
  // Declared ahead of the app, whose options hold references into it, so that it outlives them.
  ParseState state;
  CLI::App app("tessaly renders the counting leader through its importer module.", "tessaly");
  app.set_version_flag("--version", "tessaly " TESSALY_VERSION);
  // Leaving the command out raises a RequiredError, which is handled below.
  app.require_subcommand(1);
  // Options are --name on every system: a word such as /data/frames/ is a path.
  app.allow_windows_style_options(false);
  // An option given twice means what it says the second time.
  app.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
  // The commands are added after the settings above because a CLI11 subcommand copies them from
  // its parent when it is created. Rows without a run function are left out.
  for (const CommandRow& entry : commands)
    if (entry.run != nullptr) AddCommand(app, state, entry, table);
  // CLI11's parse of a vector takes the words from the back, so they have to be handed over last
  // word first.
  std::vector<std::string> reversed(words.rbegin(), words.rend());
  if (words.size() == 1 && words[0] == "help") reversed = {"--help"};
  try {
    // Help, version, extras and required errors all derive from CLI::ParseError, so their handlers
    // must stand before the general one. The refusals from the readers end up in that last one.
    app.parse(reversed);
  } catch (const CLI::CallForHelp&) {
    // Help typed after a command is about that command; on its own it describes the whole program.
    // Both are successes with exit code 0 and go into the output text, not the error text.
    const CLI::App* command = app.get_subcommands().empty() ? nullptr : app.get_subcommands().front();
    return {std::nullopt, 0, command != nullptr ? command->help("tessaly") : Usage(app), ""};
  } catch (const CLI::CallForVersion&) {
    return {std::nullopt, 0, std::string("tessaly ") + TESSALY_VERSION + "\n", ""};
  } catch (const CLI::ExtrasError& error) {
    // `true` makes CLI11 include the words left over inside the subcommand, which is where a
    // mistyped option usually ends up.
    return {std::nullopt, 2, "", DescribeExtras(app, app.remaining(true), commands)};
  } catch (const CLI::RequiredError& error) {
    // A mistyped word is the mistake to name, not what it left missing.
    if (const std::vector<std::string> extras = app.remaining(true); !extras.empty())
      return {std::nullopt, 2, "", DescribeExtras(app, extras, commands)};
    if (app.get_subcommands().empty()) return {std::nullopt, 2, "", "no command given\n" + Usage(app)};
    return {std::nullopt, 2, "", error.what()};
  } catch (const CLI::ParseError& error) {
    return {std::nullopt, 2, "", error.what()};
  }
  // Errors found here, such as a bad colour or a timecode the rate does not have, look to the
  // caller just like those of the parse.
  if (std::optional<std::string> error = Finish(state)) return {std::nullopt, 2, "", *error};
  return {std::move(state.line), 0, "", ""};
}

}  // namespace tessaly
