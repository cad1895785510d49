#include "tessaly/cli/command_line.h"

#include <gtest/gtest.h>

#include "tessaly/commands/commands.h"

namespace tessaly {
namespace {

ParseResult Parse(const std::vector<std::string>& words) { return ParseCommandLine(words, Commands()); }

// A build whose render writes video files renders into one by default.
bool VideoFileFormsBuilt() {
  for (const CommandRow& row : Commands())
    if (std::string(row.name) == "render") return row.outDefault != nullptr;
  return false;
}

TEST(CommandLine, ReadsTheOptionsOfRenderInBothSpellings) {
  const ParseResult parsed = Parse({"render", "--out=dir/", "--rate", "23.976", "--size=ntsc", "--threads", "3",
                                    "--cache-mb", "64", "--sample-rate=44100", "--codec", "ffv1", "--verbose"});
  ASSERT_TRUE(parsed.commandLine) << parsed.error;
  const CommandLine& line = *parsed.commandLine;
  EXPECT_EQ(line.command, "render");
  EXPECT_EQ(line.out, "dir/");
  EXPECT_EQ(line.rate.timeScale, 24000);
  EXPECT_EQ(line.rate.frameDuration, 1001);
  EXPECT_EQ(line.size.width, 720);
  EXPECT_EQ(line.size.height, 480);
  EXPECT_EQ(line.aspect, 0x000A000Bu);  // the pixel aspect ntsc implies
  EXPECT_EQ(line.threads, 3u);
  EXPECT_EQ(line.cacheMegabytes, 64u);
  EXPECT_EQ(line.sampleRate, 44100.0f);
  EXPECT_EQ(line.codec, "ffv1");
  EXPECT_TRUE(line.verbose);
}

TEST(CommandLine, AnExplicitAspectOverridesTheNamedSizes) {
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
  EXPECT_EQ(seconds.commandLine->time->time, 38);
  EXPECT_EQ(seconds.commandLine->time->timeScale, 5);
  const ParseResult frame = Parse({"frame", "--frame", "228", "--out", "f.png"});
  ASSERT_TRUE(frame.commandLine) << frame.error;
  EXPECT_EQ(frame.commandLine->frame, 228);
  EXPECT_FALSE(Parse({"frame", "--frame", "2", "--time", "1", "--out", "f.png"}).commandLine);
  const ParseResult twice = Parse({"frame", "--time", "1", "--time", "2.5", "--out", "f.png"});
  ASSERT_TRUE(twice.commandLine) << twice.error;
  EXPECT_EQ(twice.commandLine->time->time, 5);
}

TEST(CommandLine, AppliesSettingsEditsInTheirOrderSoTheLastWins) {
  const ParseResult parsed = Parse({"frame", "--time", "0", "--out", "f.png", "--wipe-color", "#102030", "--no-cue-2",
                                    "--cue-all", "--cue-2", "--wipe-color=#405060"});
  ASSERT_TRUE(parsed.commandLine) << parsed.error;
  const auto& edits = parsed.commandLine->settingsEdits;
  ASSERT_EQ(edits.size(), 5u);
  EXPECT_EQ(edits[0].key, "wipeColor");
  EXPECT_EQ(edits[0].value, "#102030");
  EXPECT_EQ(edits[1].key, "cueBlipOn2");
  EXPECT_EQ(edits[1].value, "0");
  EXPECT_EQ(edits[2].key, "cueBlipAll");
  EXPECT_EQ(edits[3].key, "cueBlipOn2");
  EXPECT_EQ(edits[3].value, "1");
  EXPECT_EQ(edits[4].value, "#405060");
}

TEST(CommandLine, HelpAndVersionGoToStandardOutput) {
  const ParseResult help = Parse({"render", "--help"});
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
  EXPECT_EQ(Parse({"render", "--thread=4"}).error, "unknown option --thread (did you mean --threads?)");
  EXPECT_EQ(Parse({"rendr"}).error, "unknown command 'rendr' (did you mean render?)");
  EXPECT_EQ(Parse({"render", "--sparkle"}).error, "unknown option --sparkle");
}

// A command that another build has is not a mistype in this one: it is named
// as missing, refused as a usage error, and never run.
TEST(CommandLine, NamesACommandOfOtherBuildsAsNotInThisOne) {
  std::vector<CommandRow> commands(Commands().begin(), Commands().end());
  commands.push_back({"rewind", "a command of another build", 0, nullptr, nullptr, nullptr});
  const ParseResult parsed = ParseCommandLine({"rewind", "leader.mov"}, commands);
  EXPECT_FALSE(parsed.commandLine.has_value());
  EXPECT_EQ(parsed.exitCode, 2);
  EXPECT_EQ(parsed.error, "the rewind command is not in this build");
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
  for (const auto& words : bad) {
    const ParseResult parsed = Parse(words);
    EXPECT_FALSE(parsed.commandLine) << words.back();
    EXPECT_EQ(parsed.exitCode, 2) << words.back();
    EXPECT_FALSE(parsed.error.empty()) << words.back();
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
    if (c.taken) continue;
    EXPECT_EQ(parsed.exitCode, 2);
    EXPECT_EQ(parsed.error.rfind(c.words[c.words.size() - 2] + " needs ", 0), 0u) << parsed.error;
    EXPECT_NE(parsed.error.find("'" + c.words.back() + "'"), std::string::npos) << parsed.error;
  }
}

}  // namespace
}  // namespace tessaly
