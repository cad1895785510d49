/*
 * Exercises the set-up and release of FrameDrawContext, the object that holds what is needed to
 * draw on one frame. Measuring comes first, then the raster context, the frame with its pixel
 * lock, the supplier and the surface; a failure at one step leaves the later ones null. The tests
 * arm a failure before constructing a context and compare lock and object counts around its
 * lifetime. The scratch raster is separate, made on request after the context is built.
 */
#include "render/frame_draw_context.h"

#include <functional>

#include <gtest/gtest.h>

#include "tests/render/frame_pixels.h"
#include "tests/render/render_fixture.h"

namespace tallyreel {
namespace {

using FrameDrawContextTest = testing::RenderFixture;

TEST_F(FrameDrawContextTest, AFrameIsMeasuredBySizeWhateverItsOrigin) {
  // Neither corner is at 0, so the size must come from differences: 420 - 100 = 320 and 290 - 50 =
  // 240.
  const tsRect bounds{100, 50, 420, 290};
  host::FrixRef frame(frixNew(&bounds));
  frixSetPixelAspectRatio(frame.get(), 0x000A000B);
  FrameDrawContext context(frame.get());
  ASSERT_TRUE(context.IsBuilt());
  EXPECT_EQ(context.width(), 320);
  EXPECT_EQ(context.height(), 240);
  EXPECT_EQ(context.drawWidth(), 291);  // 320 x 10/11 + 0.5
  EXPECT_EQ(context.maskRowBytes(), 160);
  // The mask has four rows per frame row: 4 x 240 = 960, each 320 x 4 / 8 = 160 bytes.
  EXPECT_EQ(context.maskByteCount(), 160 * 960);
  EXPECT_EQ(context.frame(), frame.get());
}

struct FailedStep {
  const char* what;
  std::function<void()> arm;
  // Which parts must exist once the step has failed; the surface is null in every case.
  bool hasRaster, hasFrame, hasSupplier;
};

TEST_F(FrameDrawContextTest, ASetUpThatStopsIsNotBuiltAndReleasesWhatItMade) {
  const FailedStep steps[] = {
      {"raster context", [] { gdi::testing::FailNextCreateCompatibleDC(); }, false, false, false},
      {"supplier",       [] { penwork::testing::FailNextSupplier(); },       true,  true,  false},
      {"surface",        [] { penwork::testing::FailNextSurface(); },        true,  true,  true},
  };
  const host::FrixRef frame = testing::NewFrame(32, 16);
  for (const FailedStep& step : steps) {
    SCOPED_TRACE(step.what);
    // Counts are compared with this baseline, not with 0, so locks held elsewhere do not matter.
    const int locksBefore = testing::OutstandingPixelLocks();
    step.arm();
    {
      // The inner scope ends the context's life before the last lock count, which tests the
      // destructor after a partial set-up.
      FrameDrawContext context(frame.get());
      EXPECT_FALSE(context.IsBuilt());
      EXPECT_EQ(context.dc() != nullptr, step.hasRaster);
      EXPECT_EQ(context.frame() != nullptr, step.hasFrame);
      EXPECT_EQ(context.supplier() != nullptr, step.hasSupplier);
      EXPECT_EQ(context.surface(), nullptr);
      // A context that holds the frame holds one pixel lock on it, even when a later step failed.
      EXPECT_EQ(testing::OutstandingPixelLocks(), locksBefore + (step.hasFrame ? 1 : 0));
    }
    EXPECT_EQ(testing::OutstandingPixelLocks(), locksBefore);
  }
}

// The scratch raster is made when an image first asks for it, at four times
// the frame's size and selected into the raster context; one that cannot be
// made leaves the context built, and the next ask tries again.
TEST_F(FrameDrawContextTest, TheScratchRasterIsMadeOnFirstUse) {
  const host::FrixRef frame = testing::NewFrame(32, 16);
  FrameDrawContext context(frame.get());
  ASSERT_TRUE(context.IsBuilt());
  // Taken after the set-up, so any rise from here on comes from the scratch raster.
  const int objectsBuilt = gdi::testing::LiveObjectCount();
  gdi::testing::FailNextCreateBitmap();
  EXPECT_EQ(context.maskBitmap(), nullptr);
  EXPECT_TRUE(context.IsBuilt());
  EXPECT_EQ(gdi::testing::LiveObjectCount(), objectsBuilt);

  const host::RasterBitmapHandle raster = context.maskBitmap();
  ASSERT_NE(raster, nullptr);
  EXPECT_EQ(context.maskBitmap(), raster) << "made once";
  EXPECT_EQ(gdi::testing::LiveObjectCount(), objectsBuilt + 1);
  gdi::BITMAP info{};
  ASSERT_NE(gdi::GetObjectW(raster, sizeof info, &info), 0);
  // Four times the frame in each direction: 32 x 4 = 128 and 16 x 4 = 64.
  EXPECT_EQ(info.bmWidth, 128);
  EXPECT_EQ(info.bmHeight, 64);
  // Selected into the context: filling through the context sets its bits.
  const gdi::RECT whole{0, 0, 128, 64};
  gdi::FillRect(context.dc(), &whole, gdi::GetStockObject(WHITE_BRUSH));
  std::uint8_t firstByte = 0;
  gdi::GetBitmapBits(raster, 1, &firstByte);
  EXPECT_EQ(firstByte, 0xFF);
}

TEST_F(FrameDrawContextTest, AFrameTooLargeForItsSizesIsNotBuilt) {
  // 40000 pixels at an aspect of 65535 would be 2.6 billion units wide.
  const host::FrixRef frame = testing::NewFrame(40000, 1, 0xFFFF0001);
  // 40000 x 65535 = 2,621,400,000 exceeds 2,147,483,647, the largest signed 32-bit value. The
  // unscaled size is ordinary, so the scaled width is what stops the set-up.
  FrameDrawContext context(frame.get());
  EXPECT_FALSE(context.IsBuilt());
  EXPECT_EQ(context.dc(), nullptr) << "stopped before making anything";
}

}  // namespace
}  // namespace tallyreel
