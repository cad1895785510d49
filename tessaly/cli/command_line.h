// The tessaly command line: one command word, then that command's options.
#ifndef TESSALY_CLI_COMMAND_LINE_H
#define TESSALY_CLI_COMMAND_LINE_H

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "tessaly/units/picture_scan.h"
#include "tessaly/units/timecode.h"
#include "tessaly/units/units.h"
#include "tessaly/settings/leader_settings_file.h"

namespace tessaly {

inline constexpr unsigned kMaxThreads = 256;
// The quietest pop --pop-level takes: 16-bit sound's last bit. Any lower and
// the blip is lost under a codec's rounding, and nothing could find it.
inline constexpr double kQuietestPopLevel = -96;
// A leader's pop unless asked otherwise: line-up level as US practice sets
// it, its true peak far below EBU R128's -1 dBTP.
inline constexpr double kLeaderPopLevel = -20;
// audio's WAV keeps the module's own level, so that its bytes are the module's sound.
inline constexpr double kModulePopLevel = 0;

// --like FILE: a programme file whose format the leader takes, and which of
// the options were given after it, and so keep their own value.
struct LikeProgramme {
  std::string path;
  bool keepsSize = false;
  bool keepsAspect = false;  // --aspect, or a named size's aspect, after it
  bool keepsRate = false;    // --rate, or a named size's rate, after it
  bool keepsSampleRate = false;
  bool keepsChannels = false;
  bool keepsCodec = false;
  bool keepsOut = false;  // the --out extension stays
  bool keepsTimecode = false;
  bool keepsFields = false;
  bool keepsSignal = false;  // --hdr after it
  // --timecode as given, held against the rate only once the programme has
  // given it; CommandLine::timecode stays empty.
  std::optional<std::pair<std::string, TimecodeLabel>> timecode;
};

// deliver, and render --head/--tail: the layout of a master's head and
// tail by name, its times overridden, and the slate's fields; timecodes and
// seconds as given, held against the rate once the programme gives it.
struct DeliveryOptions {
  std::optional<std::string> layout;
  std::optional<std::string> slateFile;
  std::vector<std::string> slateFields;  // KEY=TEXT, in the order given, after the file's
  std::optional<std::string> barsAt;
  std::optional<std::string> barsFor;
  std::optional<std::string> slateAt;
  std::optional<std::string> slateFor;
  std::optional<std::string> actionAt;
};

struct CommandLine {
  std::string command;
  std::vector<std::string> arguments;  // the command's positional words
  std::optional<std::string> module;
  std::optional<std::string> out;
  std::optional<std::string> settingsFile;
  std::optional<std::string> screenshot;  // settings: a PNG of the open dialog
  std::optional<std::string> codec;
  std::optional<std::string> withEncoder;  // bench: also time a leader file in this codec
  std::vector<SettingsEdit> settingsEdits;
  FrameRate rate;
  std::optional<Timecode> timecode;  // of the first frame; nothing: the hour less the leader
  std::optional<LikeProgramme> like;
  std::optional<int> channels;       // the sound's channels in a video file, each the module's sound; nothing: stereo
  std::optional<SoundTracks> tracks; // in place of channels: the file's tracks, each of so many channels
  // The tracks a video file gets: these, or one track of the channels.
  SoundTracks soundTracks() const { return tracks.value_or(SoundTracks{channels.value_or(kLeaderFileChannels)}); }
  std::optional<FieldOrder> fields;      // nothing: progressive, or a programme's
  std::optional<PictureSignal> signal;   // --hdr; nothing: SDR, or a programme's
  std::optional<double> popLevel;    // dB applied to the module's sound (0 leaves it as it is); nothing: the command's own
  float sampleRate = 48000.0f;
  std::optional<ClipTime> time;
  std::optional<std::int64_t> frame;  // a frame number at the rate, in place of time
  FrameSize size;
  PixelAspect aspect = kSquarePixels;
  unsigned threads = 0;  // 0: one for each CPU the process may use
  std::uint64_t cacheMegabytes = 32;
  bool verbose = false;
  bool json = false;
  std::optional<double> toleranceMs;  // check: how far a blip may be off
  int videoStream = -1;  // check: the file's stream number; -1: the first of its kind
  int audioStream = -1;
  double withinSeconds = 600;  // check: how far into the file the leader may start; infinity: the whole file
  std::optional<TimecodeLabel> firstFrame;  // check: the first frame of action, for another maker's pop
  std::optional<TimecodeLabel> lastFrame;   // check: the last frame of action, for the tail pop
  DeliveryOptions delivery;
  bool head = false;  // render: a master's head alone
  bool tail = false;  // render: a master's tail alone
};

// Which options a command takes.
enum OptionGroup : unsigned {
  kModuleOption = 1u << 0,    // --module
  kSettingsOptions = 1u << 1, // --settings and the colour and cue options
  kPictureOptions = 1u << 2,  // --size, --aspect
  kRateOption = 1u << 3,      // --rate
  kSoundOption = 1u << 4,     // --sample-rate
  kTimeOptions = 1u << 5,     // --time, --frame
  kOutOption = 1u << 6,       // --out
  kRenderOptions = 1u << 7,   // --threads, --codec
  kCacheOption = 1u << 8,     // --cache-mb
  kJsonOption = 1u << 9,      // --json
  kModuleArgument = 1u << 10, // an optional MODULE word
  kFolderArgument = 1u << 11, // a required DIR word
  kFileArgument = 1u << 12,   // a required FILE word
  kCheckOptions = 1u << 13,   // --tolerance, --video-stream, --audio-stream, --within
  kScreenshotOption = 1u << 14, // --screenshot
  kBenchOptions = 1u << 15,   // --threads, --with-encoder
  kTimecodeOption = 1u << 16, // --timecode
  kChannelsOption = 1u << 17, // --channels
  kPopLevelOption = 1u << 18, // --pop-level, --line-up
  kLikeOption = 1u << 19,     // --like
  kScanOptions = 1u << 20,    // --fields, --hdr
  kDeliveryOptions = 1u << 21, // --layout, --slate, --slate-field and the layout's times
  kPartsOption = 1u << 22,    // --head, --tail
};

struct CommandRow {
  const char* name;
  const char* summary;
  unsigned options;       // OptionGroup bits
  const char* outHelp;    // what --out names, for the help
  const char* outDefault; // nullptr: --out is required
  int (*run)(const CommandLine&);  // nullptr: a command of other builds, not of this one
};

struct ParseResult {
  std::optional<CommandLine> commandLine;
  int exitCode = 0;    // when there is no command line to run
  std::string output;  // help or version text, for standard output
  std::string error;   // what was wrong, for standard error
};

// A build's commands, and what their help takes from the layers above the
// command line: the video codecs render and bench can be asked for.
struct CommandTable {
  std::span<const CommandRow> commands;
  std::vector<std::string> videoCodecs;  // "prores", "h264", ...
};

ParseResult ParseCommandLine(const std::vector<std::string>& words, const CommandTable& table);

// The option closest to a mistyped one, if any is close enough to be meant.
std::optional<std::string> NearestOption(const std::string& typed, const std::vector<std::string>& options);

}  // namespace tessaly

#endif
