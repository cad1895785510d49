// Makes small media files for the sync check's tests: the module's leader as
// tessaly renders it, encoded with libav, shifted, delayed, scaled or damaged
// in ways the test chooses.
#ifndef TESTS_TESSALY_CHECK_LEADER_FILE_MAKER_H
#define TESTS_TESSALY_CHECK_LEADER_FILE_MAKER_H

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tessaly/cli/command_line.h"
#include "tessaly/session/host_session.h"

#include <gtest/gtest.h>

namespace tessaly::testing {

struct LeaderFileRecipe {
  std::string path;
  FrameRate rate{30000, 1001};
  FrameSize size{320, 180};          // as the module renders it
  std::optional<FrameSize> scaledTo;  // as the file holds it
  PixelAspect aspect;
  std::string videoEncoder = "ffv1";  // empty: no video stream
  std::int64_t videoBitRate = 0;      // 0: the encoder's default quality
  std::string audioEncoder = "flac";  // empty: no audio stream
  int sampleRate = 48000;
  int channels = 1;
  int leaderChannel = 0;              // the channel that carries the leader's sound; the others are silent
  bool cueAll = true;
  std::vector<SettingsEdit> settings;  // after the module's defaults, as on tessaly's command line
  bool bt709 = false;                 // code the picture with the BT.709 matrix instead of BT.601
  bool fullRange = false;             // code it in full range instead of limited
  bool leader = true;                 // false: only the lead-in's picture and tone
  double leadInSeconds = 0;           // of bars and a steady 1 kHz tone before the leader
  std::int64_t audioShift = 0;        // samples; above 0 the sound comes later
};

// Where the leader's events lie in a file made from a recipe.
struct LeaderTruth {
  std::int64_t leadInFrames = 0;
  std::int64_t leadInSamples = 0;
  std::vector<std::int64_t> blipOnsets;  // the module's onset of each count second's blip, in its own samples
};

// Writes the file; throws std::runtime_error with why when libav refuses.
LeaderTruth WriteLeaderFile(HostSession& session, const LeaderFileRecipe& recipe);

// A test with the real module loaded and a folder of its own for the files it makes.
class LeaderFileTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  std::string PathOf(const std::string& name) const { return (folder_ / name).string(); }

  std::unique_ptr<HostSession> session_;
  std::filesystem::path folder_;
};

}  // namespace tessaly::testing

#endif
