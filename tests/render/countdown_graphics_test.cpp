#include "render/countdown_graphics.h"

#include <cmath>
#include <functional>
#include <numbers>

#include <gtest/gtest.h>

#include "tests/render/frame_pixels.h"
#include "tests/render/render_fixture.h"

namespace tallyreel {
namespace {

using testing::Bgrx;
using testing::ColourAt;
using testing::NewFrame;
using testing::PixelAt;
using testing::PixelOf;

constexpr std::uint32_t kFill = 0x302010;
constexpr std::uint32_t kWipe = 0xC08040;
constexpr std::uint32_t kOutline = 0x000000;
constexpr std::uint32_t kLine = 0x0000FF;
constexpr std::uint32_t kTarget = 0x00FF00;

struct Spot {
  std::int32_t x, y;
  std::uint32_t color;
};

class CountdownGraphicsTest : public testing::RenderFixture {
 protected:
  // Fills the frame, paints on it and checks each spot, well inside its shape.
  void PaintAndCheck(Frix frame, const std::function<void(FrameDrawContext&)>& paint, std::initializer_list<Spot> spots) {
    frixFillRect(frame, nullptr, kFill);
    {
      FrameDrawContext context(frame);
      ASSERT_TRUE(context.IsBuilt());
      paint(context);
    }
    for (const Spot& spot : spots) {
      EXPECT_EQ(ColourAt(frame, spot.x, spot.y), PixelOf(spot.color)) << "at " << spot.x << ", " << spot.y;
    }
  }
};

TEST_F(CountdownGraphicsTest, TheSweepFillsTheSectorTurnedClockwiseFromTwelve) {
  constexpr double pi = std::numbers::pi;
  struct {
    double angle;
    std::initializer_list<Spot> spots;
  } const cases[] = {
      // The outline, 2 units wide, runs along the radius at 12 o'clock and the
      // radius at the angle, over the fill; at 0 there is no area, only the
      // upward radius.
      {0.0, {{300, 80, kFill}, {50, 20, kFill}, {250, 20, kFill}, {200, 20, kOutline}, {200, 80, kFill}}},
      // On a wide frame the top-right corner lies beyond 45 degrees, yet the
      // fill stops at the ray: (222, 17) lies at 0.61 radians, (293, 13) at 1.2.
      {0.8, {{222, 17, kWipe}, {293, 13, kFill}, {300, 80, kFill}}},
      {pi / 2, {{300, 20, kWipe}, {300, 80, kFill}, {100, 20, kFill}, {200, 20, kOutline}, {300, 49, kOutline}}},
      {pi, {{300, 20, kWipe}, {300, 80, kWipe}, {100, 80, kFill}, {100, 20, kFill}, {200, 80, kOutline}}},
      {3 * pi / 2, {{300, 80, kWipe}, {100, 80, kWipe}, {100, 20, kFill}}},
      {2 * pi, {{300, 80, kWipe}, {100, 80, kWipe}, {100, 20, kWipe}, {300, 20, kWipe}}},
  };
  for (const auto& sweep : cases) {
    SCOPED_TRACE(sweep.angle);
    const host::FrixRef frame = NewFrame(400, 100);
    PaintAndCheck(frame.get(), [&](FrameDrawContext& context) { PaintSweep(context, kWipe, sweep.angle); },
                  sweep.spots);
  }
}

// Across the frame the outline runs only along the two radii. From 750 units
// on half its pen is wider than 2, and border vertices 2 units out would lay
// a black bar along the swept edges, past the ray over the unswept ground.
TEST_F(CountdownGraphicsTest, TheOutlineLeavesTheFramesEdgesAlone) {
  const double angle = 4.0 / 30.0 * 2.0 * std::numbers::pi;  // the sweep of the frame at 94/30 s
  struct Size {
    std::int32_t width, height;
  };
  for (const Size size : {Size{3840, 2160}, Size{1920, 1080}, Size{720, 480}}) {
    SCOPED_TRACE(::testing::Message() << size.width << " x " << size.height);
    const host::FrixRef frame = NewFrame(size.width, size.height);
    PaintAndCheck(frame.get(), [&](FrameDrawContext& context) { PaintSweep(context, kWipe, angle); }, {});
    const std::int32_t pen = size.width / 150;
    const double cx = size.width / 2.0, cy = size.height / 2.0;
    // Where the ray crosses the middle of row y.
    const auto rayAt = [&](std::int32_t y) { return cx + std::tan(angle) * (cy - y - 0.5); };
    for (std::int32_t y = 0; y <= pen; ++y) {
      SCOPED_TRACE(::testing::Message() << "row " << y);
      const auto ray = static_cast<std::int32_t>(rayAt(y));
      for (std::int32_t x = ray + 2 * pen; x < size.width; ++x) {
        ASSERT_EQ(ColourAt(frame.get(), x, y), PixelOf(kFill)) << "right of the ray at " << x;
      }
      for (std::int32_t x = static_cast<std::int32_t>(cx) + pen; x < ray - 2 * pen; ++x) {
        ASSERT_EQ(ColourAt(frame.get(), x, y), PixelOf(kWipe)) << "inside the sweep at " << x;
      }
    }
    for (std::int32_t y = 0; y < size.height; ++y) {
      for (std::int32_t x = size.width - pen - 2; x < size.width; ++x) {
        ASSERT_EQ(ColourAt(frame.get(), x, y), PixelOf(kFill)) << "at the right edge, " << x << ", " << y;
      }
    }
    // The radii keep their outline.
    const std::int32_t quarter = size.height / 4;
    EXPECT_EQ(ColourAt(frame.get(), static_cast<std::int32_t>(cx), quarter), PixelOf(kOutline));
    EXPECT_EQ(ColourAt(frame.get(), static_cast<std::int32_t>(rayAt(quarter)), quarter), PixelOf(kOutline));
    EXPECT_EQ(ColourAt(frame.get(), static_cast<std::int32_t>(cx), 0), PixelOf(kOutline));
  }
}

TEST_F(CountdownGraphicsTest, TheTargetsCirclesLieOverItsCrossLines) {
  // 800 x 400: lines 2 units wide on whole pixels, circles of radius 180 and
  // 160 with a pen of 5; the ring spots lie at 30 degrees above the horizontal.
  const host::FrixRef frame = NewFrame(800, 400);
  PaintAndCheck(frame.get(), [](FrameDrawContext& context) { PaintTarget(context, kLine, kTarget); },
                {{400, 50, kLine},
                 {399, 350, kLine},
                 {50, 199, kLine},
                 {750, 200, kLine},
                 {555, 109, kTarget},   // outer circle
                 {538, 119, kTarget},   // inner circle
                 {547, 114, kFill},     // between them
                 {420, 220, kFill},     // inside, off the lines
                 {400, 20, kTarget}});  // where the vertical line meets the outer circle
}

TEST_F(CountdownGraphicsTest, TheOutMarkerIsARingNearTheTopRightCorner) {
  // 200 wide: centre (177.5, 22.5), radius 7.5, pen 2.
  const host::FrixRef frame = NewFrame(200, 100);
  PaintAndCheck(frame.get(), [](FrameDrawContext& context) { PaintOutMarker(context); },
                {{184, 22, 0xF0F0F0}, {170, 22, 0xF0F0F0}, {177, 22, kFill}, {100, 50, kFill}});
}

TEST_F(CountdownGraphicsTest, NonSquarePixelsDivideXByTheAspect) {
  // 720 x 480 at 10/11: the vertical line at 327.5 units lands on pixel 360,
  // the middle of the buffer, 1.8 pixels wide.
  const host::FrixRef frame = NewFrame(720, 480, 0x000A000B);
  PaintAndCheck(frame.get(), [](FrameDrawContext& context) { PaintTarget(context, kLine, kTarget); },
                {{360, 100, kLine}, {327, 100, kFill}});
}

}  // namespace
}  // namespace tallyreel
