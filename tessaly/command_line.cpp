/*
 * Turns the words after the program name into a CommandLine, or into a single error message.
 * ParseCommandLine takes the first word as the command and walks the rest, looking up each word
 * that starts with "--" in the table from Options() and calling that entry's handler, which checks
 * the value and stores it. Colour and cue options go through Edit, which queues them as settings
 * edits instead of setting a field. Nothing here checks that the command exists or that it takes
 * the options given. The usage text is a separate literal, not built from the table.
 */
#include "tessaly/command_line.h"

#include <charconv>
#include <cmath>
#include <functional>
#include <limits>
#include <map>

namespace tessaly {
namespace {

// Succeeds only if the whole text is one number in range for the type: from_chars stops at the
// first character it cannot use, so "12x" fails the end test, and an empty text, a leading space
// or a leading "+" gives an error. An unsigned type also refuses "-1".
template <class Number>
bool ParseNumber(const std::string& text, Number& value) {
  const char* end = text.data() + text.size();
  auto [stop, error] = std::from_chars(text.data(), end, value);
  return error == std::errc() && stop == end;
}

// "a/b" or "a", both whole numbers that fit 32 bits, b not 0.
bool ParseFraction(const std::string& text, std::int32_t& numerator, std::int32_t& denominator) {
  // Without a slash, find gives npos and substr(0, npos) is the whole text, so "25" becomes 25/1.
  // With one, "30000/" fails because the part after it is empty. Negative parts pass, so callers
  // that need positive ones test for that themselves.
  const auto slash = text.find('/');
  denominator = 1;
  if (!ParseNumber(text.substr(0, slash), numerator)) return false;
  if (slash != std::string::npos && !ParseNumber(text.substr(slash + 1), denominator)) return false;
  return denominator != 0;
}

// Only a lower-case "x" separates the two numbers. In "1920x1080x2" the second part is "1080x2",
// which ParseNumber refuses.
bool ParseSize(const std::string& text, FrameSize& size) {
  const auto x = text.find('x');
  if (x == std::string::npos) return false;
  return ParseNumber(text.substr(0, x), size.width) && ParseNumber(text.substr(x + 1), size.height) &&
         size.width > 0 && size.height > 0;
}

using OptionHandler = std::function<bool(CommandLine&, const std::string& value)>;

// One row of the option table. The handler returns false to refuse a value; an option that takes
// none is called with an empty string.
struct Option {
  bool takesValue;
  const char* valueName;  // for error messages
  OptionHandler handle;
};

// Makes a handler that queues a settings edit: with a fixedValue for flags such as --cue-2,
// otherwise with the word the user typed, which is not checked here. The lambda keeps the bare
// pointers, so both must outlive the table, as string literals do.
OptionHandler Edit(const char* key, const char* fixedValue = nullptr) {
  return [key, fixedValue](CommandLine& line, const std::string& value) {
    line.settingsEdits.push_back({key, fixedValue != nullptr ? fixedValue : value});
    return true;
  };
}

// Built on the first call and shared from then on, so the iterators ParseCommandLine takes from it
// stay valid.
const std::map<std::string, Option>& Options() {
  static const std::map<std::string, Option> options = {
      {"--module", {true, "a module file", [](CommandLine& l, const std::string& v) { l.module = v; return true; }}},
      {"--out", {true, "a path", [](CommandLine& l, const std::string& v) { l.out = v; return true; }}},
      {"--settings", {true, "a settings file", [](CommandLine& l, const std::string& v) { l.settingsFile = v; return true; }}},
      {"--rate", {true, "a frame rate such as 30000/1001",
                  [](CommandLine& l, const std::string& v) {
                    // The numerator is the time scale and the denominator the frame duration:
                    // 30000/1001 gives timeScale 30000 and frameDuration 1001.
                    return ParseFraction(v, l.rate.timeScale, l.rate.frameDuration) && l.rate.timeScale > 0 &&
                           l.rate.frameDuration > 0;
                  }}},
      {"--sample-rate", {true, "a sample rate such as 48000",
                         [](CommandLine& l, const std::string& v) {
                           // from_chars also reads "inf" for a floating-point type, and that would
                           // pass the lower bound without the isfinite test.
                           return ParseNumber(v, l.sampleRate) && std::isfinite(l.sampleRate) && l.sampleRate >= 1.0f;
                         }}},
      {"--time", {true, "a time such as 228/30",
                  [](CommandLine& l, const std::string& v) {
                    std::int32_t n = 0, d = 0;
                    // The text itself is kept; n and d serve only to check its form.
                    l.time = v;
                    return ParseFraction(v, n, d);
                  }}},
      {"--size", {true, "a size such as 1920x1080", [](CommandLine& l, const std::string& v) { return ParseSize(v, l.size); }}},
      {"--aspect", {true, "a pixel aspect such as 10/11",
                    [](CommandLine& l, const std::string& v) {
                      std::int32_t n = 0, d = 0;
                      // Each part must fit 16 bits because the two share one 32-bit word: 10/11
                      // packs to 0x000A000B. The cast to unsigned comes before the shift, since a
                      // numerator of 32768 or more would overflow a signed int.
                      if (!ParseFraction(v, n, d) || n <= 0 || d <= 0 || n > 0xFFFF || d > 0xFFFF) return false;
                      l.aspect = static_cast<std::uint32_t>(n) << 16 | static_cast<std::uint32_t>(d);
                      return true;
                    }}},
      {"--threads", {true, "a thread count", [](CommandLine& l, const std::string& v) { return ParseNumber(v, l.threads) && l.threads > 0; }}},
      // Bounded so that the budget in bytes cannot wrap round to a tiny one.
      {"--cache-mb", {true, "a size in megabytes",
                      [](CommandLine& l, const std::string& v) {
                        // With a 32-bit size_t the limit is 4095, as 4096 megabytes is exactly
                        // 2^32 bytes.
                        return ParseNumber(v, l.cacheMegabytes) &&
                               l.cacheMegabytes <= (std::numeric_limits<std::size_t>::max() >> 20);
                      }}},
      {"--verbose", {false, "", [](CommandLine& l, const std::string&) { l.verbose = true; return true; }}},
      {"--json", {false, "", [](CommandLine& l, const std::string&) { l.json = true; return true; }}},
      {"--tolerance", {true, "a time in milliseconds",
                       [](CommandLine& l, const std::string& v) {
                         double ms = 0;
                         // "nan" parses and is not below 0, so isfinite is what refuses it.
                         if (!ParseNumber(v, ms) || !std::isfinite(ms) || ms < 0) return false;
                         l.toleranceMs = ms;
                         return true;
                       }}},
      {"--video-stream", {true, "a stream number", [](CommandLine& l, const std::string& v) { return ParseNumber(v, l.videoStream) && l.videoStream >= 0; }}},
      {"--audio-stream", {true, "a stream number", [](CommandLine& l, const std::string& v) { return ParseNumber(v, l.audioStream) && l.audioStream >= 0; }}},
      {"--wipe-color", {true, "a colour #rrggbb", Edit("wipeColor")}},
      {"--background-color", {true, "a colour #rrggbb", Edit("backgroundColor")}},
      {"--line-color", {true, "a colour #rrggbb", Edit("lineColor")}},
      {"--target-color", {true, "a colour #rrggbb", Edit("targetColor")}},
      {"--numeral-color", {true, "a colour #rrggbb", Edit("numeralColor")}},
      {"--cue-out", {false, "", Edit("cueBlipOnOut", "1")}},
      {"--no-cue-out", {false, "", Edit("cueBlipOnOut", "0")}},
      {"--cue-2", {false, "", Edit("cueBlipOn2", "1")}},
      {"--no-cue-2", {false, "", Edit("cueBlipOn2", "0")}},
      {"--cue-all", {false, "", Edit("cueBlipAll", "1")}},
      {"--no-cue-all", {false, "", Edit("cueBlipAll", "0")}},
  };
  return options;
}

}  // namespace

// On success the error is empty; on failure commandLine is empty and parsing stops at the first
// bad word. A repeated option overwrites its field, while settings edits pile up in the order
// given.
ParseResult ParseCommandLine(const std::vector<std::string>& words) {
  if (words.empty()) return {std::nullopt, "no command given"};
  CommandLine line;
  line.command = words[0];
  for (std::size_t i = 1; i < words.size(); ++i) {
    const std::string& word = words[i];
    // Only a leading "--" marks an option, so "-v" counts as a positional word.
    if (word.rfind("--", 0) != 0) {
      line.arguments.push_back(word);
      continue;
    }
    auto option = Options().find(word);
    if (option == Options().end()) return {std::nullopt, "unknown option " + word};
    std::string value;
    if (option->second.takesValue) {
      if (i + 1 >= words.size()) return {std::nullopt, word + " needs " + option->second.valueName};
      // The next word is the value whatever it looks like, and the increment keeps the loop from
      // reading it again. Thus "--tolerance -5" reaches the handler, which refuses it.
      value = words[++i];
    }
    // A handler may have written part of its value before failing; that does no harm, because line
    // is dropped with the error.
    if (!option->second.handle(line, value))
      return {std::nullopt, word + " needs " + option->second.valueName + ", not '" + value + "'"};
  }
  return {line, ""};
}

// Written by hand, so an option added to Options() must be added here too.
std::string UsageText() {
  return "usage: tessaly COMMAND [options]\n"
         "  info [MODULE]        what the module registers and describes (--rate, --sample-rate)\n"
         "  plugins DIR          every module in DIR that registers as an importer\n"
         "  audio --out F.wav    the clip's sound (--rate, --sample-rate, --cue-all, --no-cue-2)\n"
         "  frame --time T --out F.png   one frame (--size, --aspect, settings options)\n"
         "  render --out DIR     every frame as PNG and leader.wav (--rate, --size, --threads, --cache-mb)\n"
         "  sheet --out F.png    one labelled thumbnail for each distinct frame\n"
         "  check FILE           the leader's sync in a media file: exit 0 in sync, 1 out of sync, 2 no leader\n"
         "                       (--tolerance MS, default a quarter frame; --json; --video-stream N, --audio-stream N)\n"
         "common options: --module PATH, --settings FILE, --wipe-color, --background-color, --line-color,\n"
         "  --target-color, --numeral-color '#rrggbb', --[no-]cue-out, --[no-]cue-2, --[no-]cue-all, --verbose\n";
}

}  // namespace tessaly
