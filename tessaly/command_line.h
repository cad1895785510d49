// The tessaly command line: one command word, then options.
#ifndef TESSALY_COMMAND_LINE_H
#define TESSALY_COMMAND_LINE_H

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tessaly/importer.h"

namespace tessaly {

// A change to the settings asked for on the command line, applied in order
// after the module's defaults and any settings file.
struct SettingsEdit {
  std::string key;    // as in the settings file: "wipeColor", "cueBlipAll", ...
  std::string value;  // "#rrggbb", or "1" / "0" for a cue flag
};

struct FrameSize {
  std::int32_t width = 1920;
  std::int32_t height = 1080;
};

struct CommandLine {
  std::string command;
  std::vector<std::string> arguments;  // positional words after the command
  std::optional<std::string> module;
  std::optional<std::string> out;
  std::optional<std::string> settingsFile;
  std::vector<SettingsEdit> settingsEdits;
  FrameRate rate;
  float sampleRate = 48000.0f;
  std::optional<std::string> time;  // "num/den" seconds
  FrameSize size;
  std::uint32_t aspect = 0x00010001;  // numerator << 16 | denominator
  unsigned threads = 0;               // 0: every core
  std::uint64_t cacheMegabytes = 512;
  bool verbose = false;
  std::optional<double> toleranceMs;  // check: how far a blip may be off
  bool json = false;
  int videoStream = -1;  // the file's stream number; -1: the first of its kind
  int audioStream = -1;
};

struct ParseResult {
  std::optional<CommandLine> commandLine;
  std::string error;  // one line, when commandLine is empty
};

ParseResult ParseCommandLine(const std::vector<std::string>& words);

std::string UsageText();

}  // namespace tessaly

#endif
