/*
 * Feeds lists of words to the command-line parser as a shell would split them and checks what
 * comes back: a filled-in command line, text to print, or a one-line error with exit code 2. The
 * tests run against the command table of the build they are in, so those that touch video file
 * options first ask whether render has a default output file and stop early when it has none. Two
 * helpers turn help lines and refusals back into lists of names, so that both texts can be held
 * against what the parser accepts. Nothing here runs a command or opens a file; the paths are only
 * words.
 */
#include "tessaly/cli/command_line.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>

#include "tessaly/commands/commands.h"

namespace tessaly {
namespace {

// The words begin with the command, without the program's name. The table is the build's own; a
// test that needs another one calls ParseCommandLine itself.
ParseResult Parse(const std::vector<std::string>& words) { return ParseCommandLine(words, Commands()); }

// A build whose render writes video files renders into one by default.
bool VideoFileFormsBuilt() {
  // The answer is read from the table itself, so the tests follow whatever the build registered
  // and need no build flag of their own.
  for (const CommandRow& row : Commands().commands)
    if (std::string(row.name) == "render") return row.outDefault != nullptr;
  // A table without a render row counts as a build without video files.
  return false;
}

// Mixes "--name=value" and "--name value" in one line, so a value taken from the wrong word would
// spoil the options after it as well.
TEST(CommandLine, ReadsTheOptionsOfRenderInBothSpellings) {
  const ParseResult parsed = Parse({"render", "--out=dir/", "--rate", "23.976", "--size=ntsc", "--threads", "3",
                                    "--cache-mb", "96", "--sample-rate=44100", "--codec", "ffv1", "--verbose"});
  // An assertion rather than an expectation, because the next line dereferences the optional; the
  // error text is shown when it is empty.
  ASSERT_TRUE(parsed.commandLine) << parsed.error;
  const CommandLine& line = *parsed.commandLine;
  EXPECT_EQ(line.command, "render");
  EXPECT_EQ(line.out, "dir/");
  // 23.976 is kept as the exact fraction 24000/1001, not as the rounded decimal that was typed.
  EXPECT_EQ(line.rate.timeScale, 24000);
  EXPECT_EQ(line.rate.frameDuration, 1001);
  EXPECT_EQ(line.size.width, 720);
  EXPECT_EQ(line.size.height, 480);
  EXPECT_EQ(line.aspect, PixelAspect::Of(10, 11));  // the pixel aspect ntsc implies
  EXPECT_EQ(line.threads, 3u);
  EXPECT_EQ(line.cacheMegabytes, 96u);
  EXPECT_EQ(line.sampleRate, 44100.0f);
  EXPECT_EQ(line.codec, "ffv1");
  EXPECT_TRUE(line.verbose);
}

// The names an option's help lists after its colon, brackets opened: "a, b (c), d or N/D" gives a, b, c, d.
std::vector<std::string> HelpNames(const std::string& help, const std::string& option) {
  // The two spaces before and the one after pin the whole option: "--rate" is not found inside
  // "--sample-rate", nor "--size" in a longer name that begins with it.
  const std::size_t line = help.find("  " + option + " ");
  EXPECT_NE(line, std::string::npos) << option << " in " << help;
  // The expectation above does not stop the test, so the missing line must be caught here before
  // npos is used as a position.
  if (line == std::string::npos) return {};
  // Cuts out the option's own line only, so a list that the help carried over to a second line
  // would be lost.
  std::string text = help.substr(line, help.find('\n', line) - line);
  // What stands before the first colon and space is the option and its description; the list
  // starts two characters later.
  text = text.substr(text.find(": ") + 2);
  // A semicolon ends the list and starts a remark. Without one, find gives npos and substr keeps
  // the whole text.
  text = text.substr(0, text.find(';'));
  for (const char* join : {" or ", " (", ")"}) {
    // Turns every joining word or bracket into a plain comma. The search restarts from the front
    // each time and still ends, because ", " contains none of the joins. "a, b (c), d or N/D"
    // becomes "a, b, c, , d, N/D"; the blank piece left by the closing bracket is dropped below.
    for (std::size_t at = text.find(join); at != std::string::npos; at = text.find(join)) text.replace(at, std::strlen(join), ", ");
  }
  std::vector<std::string> names;
  std::stringstream words(text);
  for (std::string name; std::getline(words, name, ',');) {
    // On a piece of blanks only, find_first_not_of gives npos and the whole piece is erased; the
    // next line then computes npos + 1, which is 0, and erases nothing from an empty string.
    name.erase(0, name.find_first_not_of(' '));
    name.erase(name.find_last_not_of(' ') + 1);
    // N/D and WxH describe a form of value rather than a name, and would be refused if typed
    // literally.
    if (!name.empty() && name != "N/D" && name != "WxH") names.push_back(name);
  }
  return names;
}

// The names a refusal lists: "--channels needs mono, stereo, 5.1 or 7.1, not 'x'".
std::vector<std::string> RefusalNames(std::string error) {
  // Searches from the back, since the typed word comes last in a refusal. The example above is
  // left as "--channels needs mono, stereo, 5.1 or 7.1".
  error = error.substr(0, error.rfind(", not '"));
  // With a bracket in the message, the names are taken from after the first one; otherwise from
  // after "needs ", whose six characters are skipped. The channels example gives "mono, stereo,
  // 5.1 or 7.1".
  error = error.substr(error.find_first_of("(") != std::string::npos ? error.find('(') + 1 : error.find("needs ") + 6);
  // Drops the bracket that closed the list opened above. Brackets inside the list are left for
  // HelpNames to open.
  if (!error.empty() && error.back() == ')') error.pop_back();
  // Dresses the list up as a help line of an invented option, so that help and refusal are split
  // by the same rules and can be compared name by name.
  return HelpNames("  --x : " + error + "\n", "--x");
}

// Each name the help lists is one the option takes, and the refusal of a
// word it does not take lists the same names: one table speaks for all three.
TEST(CommandLine, TheHelpAndTheRefusalsListTheNamesTheOptionsTake) {
  // Kept whole for the checks after the loop, which look for exact phrases that HelpNames would
  // cut off or take apart.
  const std::string help = Parse({"render", "--help"}).output;
  struct Case {
    const char* option;
    const char* helpOf;  // the command whose help lists it
    bool refusalLists;   // whether the refusal of a word it does not take lists them
  };
  // The refusal of a bad --rate is not compared with the help, hence its false.
  const Case cases[] = {{"--size", "render", true}, {"--rate", "render", false}, {"--channels", "render", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.option);
    const std::vector<std::string> names = HelpNames(Parse({c.helpOf, "--help"}).output, c.option);
    // Guards against a loop over nothing: had HelpNames found no names, every check below would
    // pass unnoticed. The channels have exactly four: mono, stereo, 5.1 and 7.1.
    EXPECT_GE(names.size(), 4u);
    for (const std::string& name : names) {
      const ParseResult parsed = Parse({c.helpOf, c.option, name});
      EXPECT_TRUE(parsed.commandLine) << name << ": " << parsed.error;
    }
    if (c.refusalLists) {
      // Compares vectors, so the order of the names must agree as well as the names themselves.
      EXPECT_EQ(RefusalNames(Parse({c.helpOf, c.option, "sparkle"}).error), names);
    }
  }
  // The rates the help names, and the ones it says the standards' sizes bring.
  EXPECT_NE(help.find("the pal sizes bring 25, ntsc 29.97"), std::string::npos) << help;
  EXPECT_EQ(Parse({"render", "--size", "pal"}).commandLine->rate.timeScale, 25);
  EXPECT_EQ(Parse({"render", "--size", "ntsc-wide"}).commandLine->rate.timeScale, 30000);
  // Names given in brackets are the same thing by another name.
  EXPECT_NE(help.find("2160p (uhd, 4k)"), std::string::npos) << help;
  EXPECT_NE(help.find("23.976 (23.98)"), std::string::npos) << help;
}

TEST(CommandLine, AnExplicitAspectOverridesTheNamedSizes) {
  // The same words in both orders. pal brings a pixel aspect of its own, which must not replace
  // the typed 1/1 even when the size comes last; the height of 576 shows that the rest of pal
  // still applies.
  for (const auto& words : {std::vector<std::string>{"frame", "--time", "1", "--out", "f.png", "--aspect", "1/1", "--size", "pal"},
                            std::vector<std::string>{"frame", "--time", "1", "--out", "f.png", "--size", "pal", "--aspect", "1/1"}}) {
    const ParseResult parsed = Parse(words);
    ASSERT_TRUE(parsed.commandLine) << parsed.error;
    EXPECT_EQ(parsed.commandLine->aspect, kSquarePixels);
    EXPECT_EQ(parsed.commandLine->size.height, 576);
  }
}

TEST(CommandLine, ReadsTimesAsSecondsOrFrames) {
  const ParseResult seconds = Parse({"frame", "--time", "7.6", "--out", "f.png"});
  ASSERT_TRUE(seconds.commandLine) << seconds.error;
  ASSERT_TRUE(seconds.commandLine->time);
  // Times are held as fractions in lowest terms: 7.6 is 76/10, which reduces to 38/5.
  EXPECT_EQ(seconds.commandLine->time->time, 38);
  EXPECT_EQ(seconds.commandLine->time->timeScale, 5);
  const ParseResult frame = Parse({"frame", "--frame", "228", "--out", "f.png"});
  ASSERT_TRUE(frame.commandLine) << frame.error;
  EXPECT_EQ(frame.commandLine->frame, 228);
  // A moment is given either as a frame or as a time; both together are refused.
  EXPECT_FALSE(Parse({"frame", "--frame", "2", "--time", "1", "--out", "f.png"}).commandLine);
  const ParseResult twice = Parse({"frame", "--time", "1", "--time", "2.5", "--out", "f.png"});
  ASSERT_TRUE(twice.commandLine) << twice.error;
  // The second --time replaces the first: 2.5 is 5/2, so the numerator is 5, where the first would
  // have left 1.
  EXPECT_EQ(twice.commandLine->time->time, 5);
}

TEST(CommandLine, AppliesSettingsEditsInTheirOrderSoTheLastWins) {
  const ParseResult parsed = Parse({"frame", "--time", "0", "--out", "f.png", "--wipe-color", "#102030", "--no-cue-2",
                                    "--cue-all", "--cue-2", "--wipe-color=#405060"});
  ASSERT_TRUE(parsed.commandLine) << parsed.error;
  const auto& edits = parsed.commandLine->settingsEdits;
  // Five edits from five options: repeats are neither merged nor dropped. Whoever applies them
  // must go from front to back for the later --cue-2 and --wipe-color to override the earlier
  // ones.
  ASSERT_EQ(edits.size(), 5u);
  EXPECT_EQ(edits[0].key, "wipeColor");
  EXPECT_EQ(edits[0].value, "#102030");
  EXPECT_EQ(edits[1].key, "cueBlipOn2");
  // The --no- spelling has no key of its own; it writes "0" under the key for which --cue-2 writes
  // "1".
  EXPECT_EQ(edits[1].value, "0");
  EXPECT_EQ(edits[2].key, "cueBlipAll");
  EXPECT_EQ(edits[3].key, "cueBlipOn2");
  EXPECT_EQ(edits[3].value, "1");
  EXPECT_EQ(edits[4].value, "#405060");
}

TEST(CommandLine, HelpAndVersionGoToStandardOutput) {
  const ParseResult help = Parse({"render", "--help"});
  // Help leaves no command line to run, just as an error does; the exit code of 0 tells the two
  // apart.
  EXPECT_FALSE(help.commandLine);
  EXPECT_EQ(help.exitCode, 0);
  // A build without video files has no default file to render into.
  const char* out = VideoFileFormsBuilt() ? "--out PATH=leader.mov" : "--out PATH REQUIRED";
  for (const char* shown : {"tessaly render", out, "--rate RATE=29.97", "--size SIZE=1080p", "--threads", "--no-cue-all"})
    EXPECT_NE(help.output.find(shown), std::string::npos) << shown;
  EXPECT_NE(Parse({"--help"}).output.find("plugins"), std::string::npos);
  EXPECT_NE(Parse({"help"}).output.find("render"), std::string::npos);
  EXPECT_EQ(Parse({"--version"}).output, "tessaly " TESSALY_VERSION "\n");
}

TEST(CommandLine, AnswersAMistypeWithTheNearestName) {
  EXPECT_EQ(Parse({"render", "--rat", "25"}).error, "unknown option --rat (did you mean --rate?)");
  // Before the option it left out: frame has no default file.
  EXPECT_EQ(Parse({"frame", "--tme", "4"}).error, "unknown option --tme (did you mean --time?)");
  // The name is split from its "=4" before it is looked up, so the value appears neither in the
  // message nor in the comparison.
  EXPECT_EQ(Parse({"render", "--thread=4"}).error, "unknown option --thread (did you mean --threads?)");
  EXPECT_EQ(Parse({"rendr"}).error, "unknown command 'rendr' (did you mean render?)");
  // Too far from every option for a suggestion, so the message ends after the name.
  EXPECT_EQ(Parse({"render", "--sparkle"}).error, "unknown option --sparkle");
}

// A command that another build has is not a mistype in this one: it is named
// as missing, refused as a usage error, and never run.
TEST(CommandLine, NamesACommandOfOtherBuildsAsNotInThisOne) {
  // Works on a copy of the rows, so the added one is not seen by other tests.
  std::vector<CommandRow> rows(Commands().commands.begin(), Commands().commands.end());
  rows.push_back({"rewind", "a command of another build", 0, nullptr, nullptr, nullptr});
  const CommandTable commands{rows, {}};
  const ParseResult parsed = ParseCommandLine({"rewind", "leader.mov"}, commands);
  EXPECT_FALSE(parsed.commandLine.has_value());
  EXPECT_EQ(parsed.exitCode, 2);
  EXPECT_EQ(parsed.error, "the rewind command is not in this build");
  // Searching backwards from position 0 can match only at the very start, so this tests the
  // beginning of the message and leaves open which name, if any, it suggests.
  EXPECT_EQ(ParseCommandLine({"rewnd"}, commands).error.rfind("unknown command 'rewnd'", 0), 0u);
#ifdef _WIN32  // the Windows build has no fonts for the sheet's labels, but the video commands
  EXPECT_EQ(Parse({"sheet"}).error, "the sheet command is not in this build");
  for (const char* command : {"check", "bench", "render"})
    EXPECT_EQ(Parse({command}).error.find("not in this build"), std::string::npos) << command;
#endif
}

TEST(CommandLine, RefusesBadInputWithOneLineNamingIt) {
  const std::vector<std::vector<std::string>> bad = {
      {"render", "stray"},
      {"render", "--out"},
      {"render", "--rate", "30/0"},
      {"render", "--rate", "-30"},
      {"render", "--rate", "abc"},
      {"render", "--size", "1920"},
      {"render", "--size", "0x1080"},
      {"render", "--aspect", "70000/1"},
      {"render", "--threads", "0"},
      {"render", "--threads", "3000"},
      {"render", "--cache-mb", "17592186044416"},  // 2^44 megabytes: 2^64 bytes
      {"audio", "--out", "a.wav", "--sample-rate", "0"},
      {"audio", "--out", "a.wav", "--sample-rate", "inf"},
      {"frame", "--out", "f.png", "--time", "1/0"},
      {"frame", "--time", "1"},  // no --out
      {"info", "a.tsm", "b.tsm"},
      {"plugins"},
  };
  // The last word labels a failure, though in some rows the fault lies in what is absent, such as
  // the missing --out of frame.
  for (const auto& words : bad) {
    const ParseResult parsed = Parse(words);
    EXPECT_FALSE(parsed.commandLine) << words.back();
    EXPECT_EQ(parsed.exitCode, 2) << words.back();
    EXPECT_FALSE(parsed.error.empty()) << words.back();
    // An error has to stay on one line, whatever words were typed.
    EXPECT_EQ(parsed.error.find('\n'), std::string::npos) << parsed.error;
  }
  EXPECT_NE(Parse({}).error.find("no command given"), std::string::npos);
}

// The limits refuse up to their ends and not past them, in every command that
// takes the option; a refusal says what was typed. (The commands are those
// of every build: sheet and bench are absent from the Windows one, and the
// program's own tests hold them to the same limits.)
TEST(CommandLine, TakesTheLimitsOwnEndsAndRefusesJustPastThem) {
  struct Case {
    std::vector<std::string> words;
    bool taken;
  };
  // The rows pin these ranges, ends included: 16 to 16384 for each side of the picture, 1 to 240
  // for the rate, 8000 to 384000 for the sample rate. 999/1000 is 0.999 and 240001/1000 is
  // 240.001, each just outside. A colour needs its leading # and takes hexadecimal digits in
  // either case.
  const Case cases[] = {
      {{"frame", "--time", "1", "--out", "f.png", "--size", "16x16"},         true},
      {{"render", "--out", "d/", "--size", "16384x16384"},                    true},
      {{"frame", "--time", "1", "--out", "f.png", "--size", "15x16"},         false},
      {{"render", "--out", "d/", "--size", "40x15"},                          false},
      {{"frame", "--time", "1", "--out", "f.png", "--size", "16385x16"},      false},
      {{"render", "--out", "d/", "--rate", "1"},                              true},
      {{"info", "--rate", "240"},                                             true},
      {{"render", "--out", "d/", "--rate", "240000/1001"},                    true},   // 239.76
      {{"audio", "--out", "a.wav", "--rate", "999/1000"},                     false},
      {{"frame", "--time", "1", "--out", "f.png", "--rate", "240001/1000"},   false},
      {{"render", "--out", "d/", "--sample-rate", "8000"},                    true},
      {{"audio", "--out", "a.wav", "--sample-rate", "384000"},                true},
      {{"info", "--sample-rate", "44100.0"},                                  true},
      {{"render", "--out", "d/", "--sample-rate", "384001"},                  false},
      {{"info", "--sample-rate", "nan"},                                      false},
      {{"render", "--out", "d/", "--wipe-color", "#A0a0a0", "--line-color=#000000"},          true},
      {{"render", "--out", "d/", "--background-color", "#dadada", "--line-color", "000000"}, false},
  };
  for (const Case& c : cases) {
    const ParseResult parsed = Parse(c.words);
    SCOPED_TRACE(c.words.back());
    EXPECT_EQ(parsed.commandLine.has_value(), c.taken) << parsed.error;
    // The checks below read the last two words as the option and its refused value. A new refused
    // row must therefore end in that pair, written as two words and not joined with "=".
    if (c.taken) continue;
    EXPECT_EQ(parsed.exitCode, 2);
    // For "info --sample-rate nan" the message must start with "--sample-rate needs " and, by the
    // next check, contain 'nan' in quotes.
    EXPECT_EQ(parsed.error.rfind(c.words[c.words.size() - 2] + " needs ", 0), 0u) << parsed.error;
    EXPECT_NE(parsed.error.find("'" + c.words.back() + "'"), std::string::npos) << parsed.error;
  }
}

TEST(CommandLine, ANamedSizesRateGivesWayToAnExplicitOne) {
  struct Case {
    std::vector<std::string> words;  // after frame --time 1 --out f.png
    FrameRate rate;
  };
  // An explicit rate wins on either side of the size. With two sizes the rate of the first goes
  // too: pal then 1080p ends at the default 30000/1001, not at pal's 25.
  const Case cases[] = {
      {{"--size", "pal"},                         {25, 1}},
      {{"--size", "pal-wide"},                    {25, 1}},
      {{"--size", "ntsc-wide"},                   {30000, 1001}},
      {{"--rate", "50", "--size", "pal"},         {50, 1}},
      {{"--size", "pal", "--rate", "50"},         {50, 1}},
      {{"--size", "pal", "--size", "1080p"},      {30000, 1001}},  // the last size, which brings none
      {{"--rate", "24"},                          {24, 1}},
  };
  for (const Case& c : cases) {
    // The least that frame accepts, so that a refusal can come only from the words appended to it.
    std::vector<std::string> words = {"frame", "--time", "1", "--out", "f.png"};
    words.insert(words.end(), c.words.begin(), c.words.end());
    const ParseResult parsed = Parse(words);
    ASSERT_TRUE(parsed.commandLine) << parsed.error;
    // Compared by name so that a failure prints a readable rate.
    EXPECT_EQ(FrameRateName(parsed.commandLine->rate), FrameRateName(c.rate)) << c.words.back();
  }
}

// The timecode is held against the rate wherever --rate stands.
TEST(CommandLine, ReadsTimecodeChannelsAndPopLevel) {
  // The timecode stands before the rate it depends on, so it cannot be judged until all the words
  // are read.
  const ParseResult info = Parse({"info", "--timecode", "00:59:49;00", "--rate", "59.94"});
  ASSERT_TRUE(info.commandLine) << info.error;
  ASSERT_TRUE(info.commandLine->timecode);
  EXPECT_EQ(TimecodeText(*info.commandLine->timecode), "00:59:49;00");
  // Timecode counts whole frames: 59.94 is numbered with 60 to the second, just as 23.976 below
  // uses 24 and so has 23 as its last frame.
  EXPECT_EQ(info.commandLine->timecode->format.framesPerSecond, 60);
  EXPECT_TRUE(Parse({"info", "--timecode", "23:59:59:23", "--rate", "23.976"}).commandLine);
  EXPECT_FALSE(Parse({"info"}).commandLine->timecode);
  const ParseResult audio = Parse({"audio", "--out", "a.wav", "--pop-level", "-20"});
  ASSERT_TRUE(audio.commandLine) << audio.error;
  EXPECT_EQ(audio.commandLine->popLevel, -20);
  EXPECT_TRUE(Parse({"audio", "--out", "a.wav", "--pop-level", "-96"}).commandLine);
  // Left empty rather than filled with a number, so that the command can tell a typed level from
  // none.
  EXPECT_FALSE(Parse({"audio", "--out", "a.wav"}).commandLine->popLevel);  // the command's own
  // --line-up is another way to set the same level: ebu gives -18 dBFS and us gives -20.
  EXPECT_EQ(Parse({"audio", "--out", "a.wav", "--line-up", "ebu"}).commandLine->popLevel, -18);
  EXPECT_EQ(Parse({"render", "--line-up", "us"}).commandLine->popLevel, -20);
  if (!VideoFileFormsBuilt()) return;  // channels and timecodes are for video files
  const ParseResult render = Parse({"render", "--timecode", "01:00:00:00", "--channels", "5.1", "--pop-level", "-6.5"});
  ASSERT_TRUE(render.commandLine) << render.error;
  // 5.1 is a layout's name and not a number: five channels and one for low frequencies make 6.
  EXPECT_EQ(render.commandLine->channels, 6);
  EXPECT_EQ(render.commandLine->popLevel, -6.5);
  EXPECT_FALSE(Parse({"render"}).commandLine->channels);
  for (const char* layout : {"mono", "stereo", "7.1"})
    EXPECT_TRUE(Parse({"render", "--channels", layout}).commandLine) << layout;
}

TEST(CommandLine, RefusesTimecodesChannelsAndLevelsThatAreNone) {
  struct Case {
    std::vector<std::string> words;
    std::string error;
  };
  // Errors are compared in full, so a change of wording in the parser has to be made here too. The
  // first two rows put the timecode before and after --rate, and both must be refused alike.
  const Case cases[] = {
      {{"info", "--timecode", "00:59:49;00", "--rate", "25"},
       "--timecode 00:59:49;00: drop-frame (';' before the frames) is for 29.97 and 59.94, not 25"},
      {{"info", "--rate", "30", "--timecode", "00:59:49;00"},
       "--timecode 00:59:49;00: drop-frame (';' before the frames) is for 29.97 and 59.94, not 30"},
      {{"info", "--rate", "25", "--timecode", "00:59:49:25"}, "--timecode 00:59:49:25: frames run from 00 to 24 at 25"},
      {{"info", "--timecode", "00:01:00;00"},
       "--timecode 00:01:00;00: drop-frame skips frames 00 to 1 at the start of each minute but every tenth"},
      {{"info", "--timecode", "25:00:00:00"}, "--timecode 25:00:00:00: hours run from 00 to 23"},
      {{"info", "--timecode", "1:00:00:00"},
       "--timecode needs a timecode HH:MM:SS:FF, or HH:MM:SS;FF for drop-frame, not '1:00:00:00'"},
      {{"audio", "--out", "a.wav", "--pop-level", "3"},
       "--pop-level needs a level in dBFS from -96 to 0, such as -20, not '3'"},
      {{"audio", "--out", "a.wav", "--pop-level", "-97"},
       "--pop-level needs a level in dBFS from -96 to 0, such as -20, not '-97'"},
      {{"audio", "--out", "a.wav", "--pop-level", "loud"},
       "--pop-level needs a level in dBFS from -96 to 0, such as -20, not 'loud'"},
      {{"audio", "--out", "a.wav", "--pop-level", "nan"},
       "--pop-level needs a level in dBFS from -96 to 0, such as -20, not 'nan'"},
      {{"audio", "--out", "a.wav", "--pop-level", "-inf"},
       "--pop-level needs a level in dBFS from -96 to 0, such as -20, not '-inf'"},
      {{"render", "--line-up", "uk"}, "--line-up needs us or ebu, not 'uk'"},
      {{"render", "--line-up", "ebu", "--pop-level", "-10"}, "--pop-level excludes --line-up"},
  };
  for (const Case& c : cases) {
    const ParseResult parsed = Parse(c.words);
    EXPECT_FALSE(parsed.commandLine) << c.words.back();
    EXPECT_EQ(parsed.exitCode, 2) << c.words.back();
    EXPECT_EQ(parsed.error, c.error);
  }
  // Only the commands that write what they set take them.
  EXPECT_FALSE(Parse({"frame", "--time", "1", "--out", "f.png", "--timecode", "01:00:00:00"}).commandLine);
  // audio takes --pop-level but not --channels, so options are checked for each command and not
  // once for all.
  EXPECT_FALSE(Parse({"audio", "--out", "a.wav", "--channels", "stereo"}).commandLine);
  if (!VideoFileFormsBuilt()) return;
  // Only the listed names count: a bare number of channels such as 2 is refused, and so is a
  // longer spelling of a known layout.
  for (const char* layout : {"quad", "2", "5.1(side)"})
    EXPECT_EQ(Parse({"render", "--channels", layout}).error,
              std::string("--channels needs mono, stereo, 5.1 or 7.1, not '") + layout + "'");
  // No rate was typed; the 25 in the message is the one that pal brought.
  EXPECT_EQ(Parse({"render", "--size", "pal", "--timecode", "00:59:49;00"}).error,
            "--timecode 00:59:49;00: drop-frame (';' before the frames) is for 29.97 and 59.94, not 25");
}

// --like records which options stood after it; those before it give way.
// A named size after it brings its own rate and aspect, as it does alone;
// the timecode waits for the rate the programme may give.
TEST(CommandLine, LikeKeepsTheOptionsGivenAfterIt) {
  if (!VideoFileFormsBuilt()) return;  // --like takes a video file's format
  // One flag for each keeps... field of LikeProgramme, in the order in which the rows below fill
  // them; a reordering here would silently shift every row.
  struct Kept {
    bool size, aspect, rate, sampleRate, channels, codec, out, timecode;
  };
  struct Case {
    std::vector<std::string> words;
    Kept kept;
  };
  // In the first row everything precedes --like, so nothing is kept. 1280x720 keeps only the size,
  // while pal in the same place keeps size, aspect and rate. In the last row the second --like
  // starts afresh: the --out between the two is no longer kept, and only the --rate after it is.
  const Case cases[] = {
      {{"render", "--size", "pal", "--rate", "24", "--out", "a.mkv", "--like", "p.mov"},
       {false, false, false, false, false, false, false, false}},
      {{"render", "--like", "p.mov", "--size", "1280x720", "--sample-rate", "44100", "--codec", "ffv1"},
       {true, false, false, true, false, true, false, false}},
      {{"render", "--like", "p.mov", "--size", "pal"}, {true, true, true, false, false, false, false, false}},
      {{"render", "--rate", "25", "--like", "p.mov", "--aspect", "1/1", "--channels", "mono", "--out", "a.mov",
        "--timecode", "00:59:49:24"},
       {false, true, false, false, true, false, true, true}},
      // The last --like counts.
      {{"render", "--like", "p.mov", "--out", "a.mov", "--like", "q.mov", "--rate", "25"},
       {false, false, true, false, false, false, false, false}},
  };
  for (const Case& c : cases) {
    const ParseResult parsed = Parse(c.words);
    ASSERT_TRUE(parsed.commandLine) << parsed.error;
    ASSERT_TRUE(parsed.commandLine->like) << c.words.back();
    const LikeProgramme& like = *parsed.commandLine->like;
    SCOPED_TRACE(c.words.size());
    EXPECT_EQ(like.keepsSize, c.kept.size);
    EXPECT_EQ(like.keepsAspect, c.kept.aspect);
    EXPECT_EQ(like.keepsRate, c.kept.rate);
    EXPECT_EQ(like.keepsSampleRate, c.kept.sampleRate);
    EXPECT_EQ(like.keepsChannels, c.kept.channels);
    EXPECT_EQ(like.keepsCodec, c.kept.codec);
    EXPECT_EQ(like.keepsOut, c.kept.out);
    EXPECT_EQ(like.keepsTimecode, c.kept.timecode);
  }
  const ParseResult last = Parse({"render", "--like", "p.mov", "--like", "q.mov"});
  EXPECT_EQ(last.commandLine->like->path, "q.mov");
  // Held unread: the rate it is held against is known once the programme is read.
  const ParseResult waiting = Parse({"render", "--like", "p.mov", "--timecode", "00:59:49;00", "--rate", "25"});
  ASSERT_TRUE(waiting.commandLine) << waiting.error;
  // Drop-frame at 25 is an error without --like, yet here the line parses. The command line's own
  // timecode stays empty, and the text waits inside like, so whoever reads the programme must
  // still check it against the final rate.
  EXPECT_FALSE(waiting.commandLine->timecode);
  ASSERT_TRUE(waiting.commandLine->like->timecode);
  EXPECT_EQ(waiting.commandLine->like->timecode->first, "00:59:49;00");
  EXPECT_FALSE(Parse({"render"}).commandLine->like);
}

}  // namespace
}  // namespace tessaly
