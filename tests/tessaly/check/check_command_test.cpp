// tessaly check as scripts run it: the exit code, the text, the JSON, and
// one line why for every file it cannot measure.
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tests/tessaly/check/leader_file_maker.h"

namespace tessaly {
namespace {

namespace fs = std::filesystem;
using testing::LeaderFileRecipe;

struct Outcome {
  int exitCode = -1;
  std::string out;
  std::string err;
};

std::string Slurp(const fs::path& path) {
  std::ifstream file(path);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

class CheckCommandTest : public testing::LeaderFileTest {
 protected:

  std::string Make(const std::string& name, LeaderFileRecipe recipe) {
    recipe.path = PathOf(name);
    testing::WriteLeaderFile(*session_, recipe);
    return recipe.path;
  }

  // Killed after a minute: a check that hangs fails instead of stalling the suite.
  Outcome Check(const std::string& arguments) const {
    const std::string command = "timeout 60 '" TESSALY_PROGRAM "' check --module '" TALLY_MODULE_PATH "' " + arguments +
                                " >'" + PathOf("out") + "' 2>'" + PathOf("err") + "'";
    const int status = std::system(command.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, Slurp(PathOf("out")), Slurp(PathOf("err"))};
  }

};

TEST_F(CheckCommandTest, AnInSyncLeaderExitsZeroWithItsSummary) {
  LeaderFileRecipe recipe;
  recipe.rate = {25, 1};
  const Outcome run = Check(Make("leader.mkv", recipe));
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_NE(run.out.find("leader found, its first frame at 0.000 s (frame 0)"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("\naudio in sync at the 2\nin sync: every blip within 10.0 ms (a quarter frame)\n"),
            std::string::npos)
      << run.out;
  EXPECT_EQ(run.err, "");
}

TEST_F(CheckCommandTest, AShiftedLeaderExitsOneUnlessTheToleranceAllowsIt) {
  LeaderFileRecipe recipe;
  recipe.rate = {25, 1};
  recipe.audioShift = 600;  // 12.5 ms, half as much again as a quarter frame
  const std::string path = Make("late.mkv", recipe);

  const Outcome text = Check(path);
  EXPECT_EQ(text.exitCode, 1) << text.err;
  EXPECT_NE(text.out.find("\naudio 12.5 ms late at the 2\nout of sync: 7 of 7 blips beyond 10.0 ms (a quarter frame)\n"),
            std::string::npos)
      << text.out;

  const Outcome json = Check("--json " + path);
  EXPECT_EQ(json.exitCode, 1) << json.err;
  const auto report = nlohmann::json::parse(json.out);
  EXPECT_FALSE(report.at("inSync").get<bool>());
  EXPECT_EQ(report.at("summary"), "audio 12.5 ms late at the 2");
  ASSERT_EQ(report.at("blips").size(), 7u);
  for (const auto& blip : report.at("blips")) {
    EXPECT_NEAR(blip.at("offsetMs").get<double>(), 12.5, 0.01);
    EXPECT_NEAR(blip.at("offsetSamples").get<double>(), 600.0, 0.1);
    EXPECT_NEAR(blip.at("offsetFrames").get<double>(), 0.3125, 1e-4);
    EXPECT_FALSE(blip.at("inTolerance").get<bool>());
  }
  EXPECT_EQ(report.at("numerals").at(6).at("frame"), 225);
  EXPECT_EQ(report.at("blackAfterTwo").at("frame"), 226);

  EXPECT_EQ(Check("--tolerance 13 " + path).exitCode, 0);
  EXPECT_EQ(Check("--tolerance 12 " + path).exitCode, 1);
}

void Truncate(const std::string& path, double keep) {
  fs::resize_file(path, static_cast<std::uintmax_t>(static_cast<double>(fs::file_size(path)) * keep));
}

void Damage(const std::string& path) {
  std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
  const auto size = static_cast<std::streamoff>(fs::file_size(path));
  std::uint32_t noise = 12345;
  for (std::streamoff at = size / 3; at < size * 2 / 3; at += 7) {
    noise = noise * 1664525u + 1013904223u;
    file.seekp(at);
    file.put(static_cast<char>(noise >> 24));
  }
}

TEST_F(CheckCommandTest, FilesWithoutAMeasurableLeaderExitTwoWithOneLineWhy) {
  LeaderFileRecipe leader;
  leader.rate = {25, 1};
  LeaderFileRecipe bars = leader;
  bars.leader = false;
  bars.leadInSeconds = 6;
  LeaderFileRecipe soundOnly = leader;
  soundOnly.videoEncoder = "";
  LeaderFileRecipe pictureOnly = leader;
  pictureOnly.audioEncoder = "";
  const std::string truncated = Make("truncated.mkv", leader);
  Truncate(truncated, 0.7);
  std::ofstream(PathOf("notes.mov")) << "not a film\n";
  std::ofstream(PathOf("empty.mp4"));

  struct Case {
    std::string arguments;
    std::string why;
  };
  const Case cases[] = {
      {Make("bars.mkv", bars),             "no leader in the first minute of the picture"},
      {Make("sound.mkv", soundOnly),       "no video stream"},
      {Make("picture.mkv", pictureOnly),   "no audio stream"},
      {truncated,                          "the leader's 2 is not in the picture"},
      {PathOf("notes.mov"),                "not a media file that can be read"},
      {PathOf("empty.mp4"),                "not a media file that can be read"},
      {PathOf("missing.mkv"),              "not a media file that can be read"},
      {"--audio-stream 0 " + truncated,    "stream 0 is not an audio stream"},
  };
  for (const Case& c : cases) {
    const Outcome run = Check(c.arguments);
    EXPECT_EQ(run.exitCode, 2) << c.arguments;
    EXPECT_NE(run.err.find(c.why), std::string::npos) << c.arguments << ": " << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_EQ(run.out, "");
  }
}

TEST_F(CheckCommandTest, ADamagedFileEndsWithAnAnswer) {
  LeaderFileRecipe recipe;
  recipe.rate = {25, 1};
  recipe.videoEncoder = "libx264";
  const std::string path = Make("damaged.mkv", recipe);
  Damage(path);
  const Outcome run = Check(path);
  EXPECT_GE(run.exitCode, 0) << "killed or crashed: " << run.err;
  EXPECT_LE(run.exitCode, 2) << run.err;
}

}  // namespace
}  // namespace tessaly
