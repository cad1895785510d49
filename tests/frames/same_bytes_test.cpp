// The module's frames against the hashes of every frame recorded in
// frame_hashes.txt: a few frames of each kind, in each frame case, drawn in
// an order that takes every path (a fresh mask, a cached mask, a cached
// frame). Rewrite the file with framehash only for a change meant to alter
// pixels.
#include <cctype>

#include <gtest/gtest.h>

#include "tools/framehash/clip_frames.h"

namespace tallyreel::framehash {

// Test names and messages show a case by its name.
void PrintTo(const FrameCase& frameCase, std::ostream* out) { *out << frameCase.name; }

namespace {

struct SampleFrame {
  std::int64_t index;
  const char* what;
};

constexpr SampleFrame kSampleFrames[] = {
    {0,   "splice card"},
    {2,   "black"},
    {20,  "quorrel card, a 1280 x 960 picture"},
    {45,  "wipe colour fill"},
    {57,  "16 sound start card in the target colour"},
    {89,  "picture start card"},
    {91,  "8 sweeping, its mask made"},
    {120, "7 at its first instant, its mask made"},
    {121, "7 sweeping, its mask cached"},
    {145, "m35 card over the sweep"},
    {180, "5 at its first instant"},
    {234, "cf card over the sweep"},
    {270, "2 at its first instant"},
    {300, "black near the end"},
    {328, "out marker"},
    {2,   "black, from the frame cache"},
    {120, "7 at its first instant, from the frame cache"},
};

class SameBytesTest : public ::testing::TestWithParam<FrameCase> {
 protected:
  static void SetUpTestSuite() {
    auto opened = tessaly::HostSession::Open(TALLY_MODULE_PATH, tessaly::kDefaultCacheBytes);
    ASSERT_TRUE(opened) << opened.why();
    session_ = std::move(*opened);
    recorded_ = ReadHashes(TALLY_FRAME_HASHES);
  }
  static void TearDownTestSuite() { session_.reset(); }

  static std::unique_ptr<tessaly::HostSession> session_;
  static std::map<std::string, CaseHashes> recorded_;
};

std::unique_ptr<tessaly::HostSession> SameBytesTest::session_;
std::map<std::string, CaseHashes> SameBytesTest::recorded_;

TEST_P(SameBytesTest, SampleFramesMatchTheRecordedHashes) {
  const FrameCase& frameCase = GetParam();
  ASSERT_EQ(ClipFrameCount(*session_), 330);
  const auto found = recorded_.find(frameCase.name);
  ASSERT_NE(found, recorded_.end()) << "no hashes recorded for " << frameCase.name;
  ASSERT_EQ(found->second.size(), 330u) << "every frame of the clip is recorded";

  std::vector<std::int64_t> frames;
  for (const SampleFrame& sample : kSampleFrames) frames.push_back(sample.index);
  const std::vector<std::uint64_t> hashes = HashFrames(*session_, frameCase, frames);
  for (std::size_t i = 0; i < frames.size(); ++i) {
    EXPECT_EQ(hashes[i], found->second.at(frames[i]))
        << "frame " << frames[i] << " (" << kSampleFrames[i].what << ")";
  }
}

INSTANTIATE_TEST_SUITE_P(EveryCase, SameBytesTest, ::testing::ValuesIn(FrameCases().begin(), FrameCases().end()),
                         [](const ::testing::TestParamInfo<FrameCase>& param) {
                           std::string name = param.param.name;
                           for (char& c : name)
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           return name;
                         });

// The hashes themselves tell frames apart: a frame that hashed like another
// would let a changed pixel pass.
TEST(RecordedHashesTest, DistinctFramesHashApart) {
  const auto recorded = ReadHashes(TALLY_FRAME_HASHES);
  const CaseHashes& hd = recorded.at("1920x1080-default");
  EXPECT_NE(hd.at(0), hd.at(2)) << "the splice card and black";
  EXPECT_NE(hd.at(91), hd.at(92)) << "two sweep angles";
  EXPECT_EQ(hd.at(2), hd.at(300)) << "two black frames";
  EXPECT_NE(hd.at(0), recorded.at("1920x1080-others").at(0)) << "the colours reach the pixels";
}

}  // namespace
}  // namespace tallyreel::framehash
