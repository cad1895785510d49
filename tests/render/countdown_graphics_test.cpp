#include "render/countdown_graphics.h"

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
