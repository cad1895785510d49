// A host that offers neither the frame cache nor the buffer creator.
#include <numbers>

#include <gtest/gtest.h>

#include "base/result_codes.h"
#include "render/compose_leader_frame.h"
#include "render/leader_image.h"
#include "tests/platform/gdi/dib_builder.h"
#include "tests/render/frame_pixels.h"
#include "tests/render/render_fixture.h"

namespace tallyreel {
namespace {

class WithoutSuitesTest : public testing::RenderFixture {
 protected:
  WithoutSuitesTest() : RenderFixture({.frameCache = false, .creator = false}) {}
  void SetUp() override {
    RenderFixture::SetUp();
    UsePictures({{"three", gdi::testing::MakeOneBitDib(1, 1, gdi::testing::AllWhite)}});
  }
};

TEST_F(WithoutSuitesTest, TheImageStepFailsWithoutTouchingTheFrame) {
  const host::FrixRef frame = testing::NewFrame(40, 20);
  testing::FillPattern(frame.get());
  // Taken after the pattern is laid, so that a stray write shows up as a changed byte.
  const std::vector<std::uint8_t> before = testing::Snapshot(frame.get());
  {
    // The scope ends the context before the frame is compared, so anything written as it is
    // destroyed counts too.
    FrameDrawContext context(frame.get());
    ASSERT_TRUE(context.IsBuilt());
    EXPECT_EQ(DrawLeaderImage(context, "three", 0x00FF00, true), resultDrawFailed);
  }
  EXPECT_EQ(testing::Snapshot(frame.get()), before);
}

TEST_F(WithoutSuitesTest, OnlyFramesWithImagesFail) {
  const host::FrixRef frame = testing::NewFrame(40, 20);
  LeaderFramePlan plan{.fillColor = 0x102030, .sweepAngle = std::numbers::pi, .showSweep = 1};
  // Fill and sweep alone need neither suite, so this plan succeeds.
  EXPECT_EQ(ComposeLeaderFrame(frame.get(), plan, kDefaultLeaderSettings), resultOk);
  plan.showNumeral = 1;
  plan.numeral = 3;
  plan.showOutMarker = 1;
  EXPECT_EQ(ComposeLeaderFrame(frame.get(), plan, kDefaultLeaderSettings), resultDrawFailed);
  // A sweep of pi covers the half right of the centre (20, 10): x = 30 has the wipe colour and x =
  // 10 the fill. Both must still be there after the call that failed at its images.
  EXPECT_EQ(testing::ColourAt(frame.get(), 30, 15), testing::PixelOf(kDefaultLeaderSettings.wipeColor));
  EXPECT_EQ(testing::ColourAt(frame.get(), 10, 15), testing::PixelOf(0x102030));
}

}  // namespace
}  // namespace tallyreel
