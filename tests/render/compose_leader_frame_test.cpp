/*
 * Composes leader frames from small plans and checks the finished pixels, the result code and the
 * mask keys the test host stored. The fixture supplies one-bit pictures for the numeral and the
 * card, EveryLayer gives a plan whose layers overlap at known spots, and ExpectSpots reads which
 * layer ended on top. Failures are armed after the frame exists and ahead of the composition they
 * are to hit, so that order matters. The last test composes on four threads and compares the bytes
 * with a reference frame.
 */
#include "render/compose_leader_frame.h"

#include <functional>
#include <numbers>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "base/result_codes.h"
#include "render/leader_image.h"
#include "render/target_coverage.h"
#include "tests/platform/gdi/dib_builder.h"
#include "tests/render/frame_pixels.h"
#include "tests/render/render_fixture.h"

namespace tallyreel {
namespace {

using gdi::testing::AllWhite;
using gdi::testing::MakeOneBitDib;
using testing::ColourAt;
using testing::NewFrame;
using testing::PixelAt;
using testing::PixelOf;
using testing::TheTestHost;

// Fill, sweep, lines, circles, numeral, card and out marker each have a colour of their own, so
// the colour at one spot tells which layer lies on top there. Red is in the lowest byte: 0x0000FF
// is pure red.
constexpr std::uint32_t kFill = 0x102030;
constexpr LeaderSettings kSettings = {
    .wipeColor = 0xC08040,
    .backgroundColor = 0x000000,
    .lineColor = 0x0000FF,
    .targetColor = 0x00FF00,
    .numeralColor = 0xFF0000,
    .initialized = 1,
    .cueBlipOnOut = 1,
    .cueBlipOn2 = 1,
    .cueBlipAll = 0,
};
constexpr std::uint32_t kCard = 0xFF00FF;
// The out marker's colour comes from neither the plan nor the settings, so it is written out here.
constexpr std::uint32_t kGrey = 0xF0F0F0;
const char* const kCardName = "xxxx";

// Every layer, the sweep over the right half; on 800 x 400 the numeral (a
// square picture) covers x 240..559, y 40..359, the card (white in its top
// right) x 400.., y ..99, the out marker rings (710, 90) at radius 30.
LeaderFramePlan EveryLayer() {
  return {.fillColor = kFill,
          .sweepAngle = std::numbers::pi,
          .showSweep = 1,
          .showTarget = 1,
          .showNumeral = 1,
          .numeral = 8,
          .cardName = kCardName,
          .cardColor = kCard,
          .showOutMarker = 1};
}

struct Spot {
  const char* what;
  std::int32_t x, y;
  std::uint32_t color;
};

class ComposeLeaderFrameTest : public testing::RenderFixture {
 protected:
  // The numeral's single white pixel stretches to a solid block. In the card's 4 x 4 picture the
  // right two pixels of the top row are white; on 800 x 400 each is 200 x 100, hence x 400..799, y
  // 0..99.
  void UseLayerPictures() {
    UsePictures({{"eight", MakeOneBitDib(1, 1, AllWhite)},
                 {kCardName, MakeOneBitDib(4, 4, [](std::int32_t x, std::int32_t y) { return x >= 2 && y == 0; })}});
  }

  // Compares without the fourth byte, and goes on after a wrong spot so that one run reports them
  // all.
  void ExpectSpots(Frix frame, std::initializer_list<Spot> spots) {
    for (const Spot& spot : spots) {
      EXPECT_EQ(ColourAt(frame, spot.x, spot.y), PixelOf(spot.color)) << spot.what;
    }
  }
};

TEST_F(ComposeLeaderFrameTest, APlanWithNothingToShowIsAnEvenFill) {
  const host::FrixRef frame = NewFrame(48, 27);
  // The pattern goes in first so that a pixel the fill missed would show.
  testing::FillPattern(frame.get());
  EXPECT_EQ(ComposeLeaderFrame(frame.get(), {.fillColor = kFill}, kSettings), resultOk);
  for (std::int32_t y = 0; y < 27; ++y) {
    for (std::int32_t x = 0; x < 48; ++x) ASSERT_EQ(ColourAt(frame.get(), x, y), PixelOf(kFill)) << x << ", " << y;
  }
}

TEST_F(ComposeLeaderFrameTest, LayersLieFillSweepTargetNumeralCardOutMarker) {
  UseLayerPictures();
  const host::FrixRef frame = NewFrame(800, 400);
  ASSERT_EQ(ComposeLeaderFrame(frame.get(), EveryLayer(), kSettings), resultOk);
  // The circle spots lie just outside the numeral's square: (230, 138) is 169.5 left of and 61.5
  // above the centre (400, 200), about 180 away, on the outer circle. (286, 313) is about 160
  // away, on the inner circle but within the square, so it shows the numeral covering the target.
  ExpectSpots(frame.get(), {{"fill alone", 100, 300, kFill},
                            {"sweep over fill", 700, 300, kSettings.wipeColor},
                            {"vertical line over sweep", 400, 395, kSettings.lineColor},
                            {"horizontal line over fill", 50, 199, kSettings.lineColor},
                            {"circle over fill", 230, 138, kSettings.targetColor},
                            {"circle over sweep", 569, 138, kSettings.targetColor},
                            {"numeral over line", 400, 300, kSettings.numeralColor},
                            {"numeral over circle", 286, 313, kSettings.numeralColor},
                            {"numeral beside the card", 300, 50, kSettings.numeralColor},
                            {"card over numeral", 500, 50, kCard},
                            {"card over sweep", 700, 50, kCard},
                            {"out marker over card", 740, 90, kGrey},
                            {"inside the ring", 710, 90, kCard}});
}

TEST_F(ComposeLeaderFrameTest, EachNumeralDrawsItsOwnPicture) {
  const char* const names[] = {"two", "three", "four", "five", "six", "seven", "eight"};
  for (std::int32_t numeral = 2; numeral <= 8; ++numeral) {
    UsePictures({{names[numeral - 2], MakeOneBitDib(1, 1, AllWhite)}});
    const host::FrixRef frame = NewFrame(40, 20);
    const LeaderFramePlan plan{.fillColor = kFill, .showNumeral = 1, .numeral = numeral};
    ASSERT_EQ(ComposeLeaderFrame(frame.get(), plan, kSettings), resultOk);
    EXPECT_EQ(ColourAt(frame.get(), 20, 10), PixelOf(kSettings.numeralColor)) << numeral;
  }
}

TEST_F(ComposeLeaderFrameTest, ANumeralWithoutAPictureIsAskedForWithoutAName) {
  // A picture called "nine" is on offer, yet the one key stored is that of a null name: names
  // exist for 2 to 8 only. The composition still succeeds and the fill shows through.
  UsePictures({{"nine", MakeOneBitDib(1, 1, AllWhite)}});
  const host::FrixRef frame = NewFrame(40, 20);
  const LeaderFramePlan plan{.fillColor = kFill, .showNumeral = 1, .numeral = 9};
  EXPECT_EQ(ComposeLeaderFrame(frame.get(), plan, kSettings), resultOk);
  EXPECT_EQ(TheTestHost().keysStored,
            std::vector<std::string>{ComputeImageKey(nullptr, 40, 20, true, kSettings.numeralColor).text});
  EXPECT_EQ(ColourAt(frame.get(), 20, 10), PixelOf(kFill));
}

TEST_F(ComposeLeaderFrameTest, AFailedImageStepEndsTheComposition) {
  UseLayerPictures();
  const host::FrixRef frame = NewFrame(800, 400);
  // The numeral is the first image step, so it is the one that fails here; the layers painted
  // before it remain and the card and out marker after it are left out.
  TheTestHost().createAnswer = 17;
  EXPECT_EQ(ComposeLeaderFrame(frame.get(), EveryLayer(), kSettings), resultDrawFailed);
  ExpectSpots(frame.get(), {{"fill stays", 100, 300, kFill},
                            {"sweep stays", 700, 300, kSettings.wipeColor},
                            {"target stays", 400, 300, kSettings.lineColor},
                            {"no card", 700, 50, kSettings.wipeColor},
                            {"no out marker", 740, 90, kSettings.wipeColor}});

  // With the numeral's mask cached, the card is the step that fails.
  TheTestHost().createAnswer = 0;
  // This composition caches the numeral's mask and also draws the out marker. The sweep colour
  // found at (740, 90) below therefore shows that the next call painted afresh and stopped before
  // the marker.
  LeaderFramePlan numeralOnly = EveryLayer();
  numeralOnly.cardName = nullptr;
  ASSERT_EQ(ComposeLeaderFrame(frame.get(), numeralOnly, kSettings), resultOk);
  TheTestHost().createAnswer = 17;
  EXPECT_EQ(ComposeLeaderFrame(frame.get(), EveryLayer(), kSettings), resultDrawFailed);
  ExpectSpots(frame.get(), {{"numeral drawn", 500, 50, kSettings.numeralColor},
                            {"no card", 700, 50, kSettings.wipeColor},
                            {"no out marker", 740, 90, kSettings.wipeColor}});
}

// One way for the set-up to fail: arm is run once the frame exists, so that the failure hits the
// composition and not the making of the frame.
struct FailedSetUp {
  const char* what;
  std::function<void()> arm;
  std::int32_t width, height;
  std::uint32_t aspect;
};

TEST_F(ComposeLeaderFrameTest, AFrameWhoseContextCannotBeBuiltIsLeftAsItWas) {
  UseLayerPictures();
  // The oversized case arms nothing; its 40000 pixels at an aspect of 65535 to 1 have to fail by
  // themselves.
  const FailedSetUp failures[] = {
      {"raster context", [] { gdi::testing::FailNextCreateCompatibleDC(); }, 64, 36, 0x00010001},
      {"supplier",       [] { penwork::testing::FailNextSupplier(); },       64, 36, 0x00010001},
      {"surface",        [] { penwork::testing::FailNextSurface(); },        64, 36, 0x00010001},
      {"oversized",      [] {},                                              40000, 1, 0xFFFF0001},
  };
  for (const FailedSetUp& failure : failures) {
    const host::FrixRef frame = NewFrame(failure.width, failure.height, failure.aspect);
    testing::FillPattern(frame.get());
    const std::vector<std::uint8_t> before = testing::Snapshot(frame.get());
    failure.arm();
    EXPECT_EQ(ComposeLeaderFrame(frame.get(), EveryLayer(), kSettings), resultDrawFailed) << failure.what;
    EXPECT_EQ(testing::Snapshot(frame.get()), before) << failure.what;
  }
  // No key stored means that the image steps were not reached.
  EXPECT_TRUE(TheTestHost().keysStored.empty());
}

// The scratch raster is made only for an image whose mask is not cached: a
// raster that cannot be made fails that image's step alone.
TEST_F(ComposeLeaderFrameTest, AScratchRasterThatCannotBeMadeFailsOnlyTheImageThatNeedsIt) {
  UseLayerPictures();
  const host::FrixRef frame = NewFrame(64, 36);
  // The failure stays armed through the first composition, which needs no raster, is used up by
  // the numeral in the second, and is gone by the third.
  gdi::testing::FailNextCreateBitmap();
  EXPECT_EQ(ComposeLeaderFrame(frame.get(), LeaderFramePlan{.fillColor = 0x123456}, kSettings), resultOk);
  EXPECT_EQ(testing::PixelAt(frame.get(), 10, 10), testing::PixelOf(0x123456)) << "no image, no raster asked for";
  EXPECT_EQ(ComposeLeaderFrame(frame.get(), EveryLayer(), kSettings), resultDrawFailed);
  EXPECT_TRUE(TheTestHost().keysStored.empty()) << "no mask was made";
  EXPECT_EQ(ComposeLeaderFrame(frame.get(), EveryLayer(), kSettings), resultOk) << "the next frame makes it";
}

TEST_F(ComposeLeaderFrameTest, FramesComposedOnSeveralThreadsAtOnceComeOutAlike) {
  UseLayerPictures();
  const host::FrixRef reference = NewFrame(320, 180);
  ASSERT_EQ(ComposeLeaderFrame(reference.get(), EveryLayer(), kSettings), resultOk);
  const std::vector<std::uint8_t> expected = testing::Snapshot(reference.get());

  // Each thread counts in its own element and the vector keeps its size, so no lock is needed; the
  // counts are read after the joins.
  std::vector<int> mismatches(4, 0);
  std::vector<std::thread> threads;
  for (std::size_t t = 0; t < mismatches.size(); ++t) {
    threads.emplace_back([&, t] {
      // The test pictures live with the thread that asks for them.
      gdi::testing::ScopedBitmapResources pictures(
          {{"eight", MakeOneBitDib(1, 1, AllWhite)},
           {kCardName, MakeOneBitDib(4, 4, [](std::int32_t x, std::int32_t y) { return x >= 2 && y == 0; })}});
      for (int i = 0; i < 8; ++i) {
        const host::FrixRef frame = NewFrame(320, 180);
        if (ComposeLeaderFrame(frame.get(), EveryLayer(), kSettings) != resultOk ||
            testing::Snapshot(frame.get()) != expected) {
          ++mismatches[t];
        }
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(mismatches, std::vector<int>(4, 0));
}

}  // namespace
}  // namespace tallyreel
