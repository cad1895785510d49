#include "tessaly/command_line.h"

#include <gtest/gtest.h>

namespace tessaly {
namespace {

TEST(CommandLine, ReadsTheOptionsOfEveryCommand) {
  const ParseResult parsed = ParseCommandLine({"render", "--out", "dir", "--rate", "24", "--size", "720x480", "--aspect",
                                               "10/11", "--threads", "3", "--cache-mb", "64", "--sample-rate", "44100",
                                               "--time", "228/30", "--verbose", "extra"});
  ASSERT_TRUE(parsed.commandLine) << parsed.error;
  const CommandLine& line = *parsed.commandLine;
  EXPECT_EQ(line.command, "render");
  EXPECT_EQ(line.out, "dir");
  EXPECT_EQ(line.rate.timeScale, 24);
  EXPECT_EQ(line.rate.frameDuration, 1);
  EXPECT_EQ(line.size.width, 720);
  EXPECT_EQ(line.size.height, 480);
  EXPECT_EQ(line.aspect, 0x000A000Bu);
  EXPECT_EQ(line.threads, 3u);
  EXPECT_EQ(line.cacheMegabytes, 64u);
  EXPECT_EQ(line.sampleRate, 44100.0f);
  EXPECT_EQ(line.time, "228/30");
  EXPECT_TRUE(line.verbose);
  EXPECT_EQ(line.arguments, std::vector<std::string>{"extra"});
}

TEST(CommandLine, KeepsSettingsEditsInTheirOrder) {
  const ParseResult parsed =
      ParseCommandLine({"frame", "--wipe-color", "#102030", "--no-cue-2", "--cue-all", "--cue-2"});
  ASSERT_TRUE(parsed.commandLine);
  const auto& edits = parsed.commandLine->settingsEdits;
  ASSERT_EQ(edits.size(), 4u);
  EXPECT_EQ(edits[0].key, "wipeColor");
  EXPECT_EQ(edits[0].value, "#102030");
  EXPECT_EQ(edits[1].key, "cueBlipOn2");
  EXPECT_EQ(edits[1].value, "0");
  EXPECT_EQ(edits[2].key, "cueBlipAll");
  EXPECT_EQ(edits[3].value, "1");
}

TEST(CommandLine, RefusesBadInputWithOneLineNamingIt) {
  const std::vector<std::vector<std::string>> bad = {
      {},
      {"render", "--bogus"},
      {"render", "--out"},
      {"render", "--rate", "30/0"},
      {"render", "--rate", "-30"},
      {"render", "--rate", "abc"},
      {"render", "--size", "1920"},
      {"render", "--size", "0x1080"},
      {"render", "--aspect", "70000/1"},
      {"render", "--threads", "0"},
      {"render", "--cache-mb", "17592186044416"},  // 2^44 megabytes: 2^64 bytes
      {"audio", "--sample-rate", "0"},
      {"audio", "--sample-rate", "inf"},
      {"frame", "--time", "1/0"},
  };
  for (const auto& words : bad) {
    const ParseResult parsed = ParseCommandLine(words);
    EXPECT_FALSE(parsed.commandLine) << (words.empty() ? "" : words.back());
    EXPECT_FALSE(parsed.error.empty());
    EXPECT_EQ(parsed.error.find('\n'), std::string::npos);
  }
}

}  // namespace
}  // namespace tessaly
