#include "render/target_coverage.h"

#include <random>
#include <span>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "render/countdown_graphics.h"
#include "tests/render/frame_pixels.h"
#include "tests/render/render_fixture.h"

namespace tallyreel {
namespace {

using testing::NewFrame;
using testing::Snapshot;
using testing::TheTestHost;

struct FrameShape {
  std::int32_t width, height;
  std::uint32_t aspect;
};

// Common sizes, a non-square pixel, a tiny frame with half-unit pens, and a
// strip so wide that the two circles' strokes overlap.
constexpr FrameShape kShapes[] = {
    {1920, 1080, 0x00010001}, {720, 480, 0x000A000B}, {1001, 563, 0x00010001},
    {100, 100, 0x00010001},   {17, 9, 0x00010001},    {4000, 90, 0x00010001},
};

// Every byte random, the fourth too, so that any difference in the blend shows.
void FillRandom(Frix frame, std::mt19937& random) {
  auto* data = static_cast<std::uint8_t*>(frixGetPixels(frame));
  for (std::uint32_t i = 0; i < frixGetDataSize(frame); ++i) data[i] = static_cast<std::uint8_t>(random());
}

class TargetCoverageTest : public testing::RenderFixture {
 protected:
  // The target stroked by the toolkit, and laid through PaintTarget (from the
  // coverage), over the same random pixels.
  void ExpectSameBytes(const FrameShape& shape, std::uint32_t lineColor, std::uint32_t targetColor, unsigned seed) {
    std::mt19937 random(seed);
    const host::FrixRef stroked = NewFrame(shape.width, shape.height, shape.aspect);
    const host::FrixRef laid = NewFrame(shape.width, shape.height, shape.aspect);
    FillRandom(stroked.get(), random);
    frixStraightCopy(stroked.get(), laid.get());
    {
      FrameDrawContext context(stroked.get());
      ASSERT_TRUE(context.IsBuilt());
      const TargetLayout target = LayOutTarget(context.drawWidth(), context.height());
      const std::uint32_t colours[] = {lineColor, targetColor, targetColor};
      for (std::size_t part = 0; part < 3; ++part)
        StrokeTargetPart(*context.supplier(), *context.surface(), target, part, colours[part]);
    }
    {
      FrameDrawContext context(laid.get());
      ASSERT_TRUE(context.IsBuilt());
      PaintTarget(context, lineColor, targetColor);
    }
    ASSERT_EQ(Snapshot(laid.get()), Snapshot(stroked.get()))
        << shape.width << " x " << shape.height << ", colours " << std::hex << lineColor << " " << targetColor;
  }
};

TEST_F(TargetCoverageTest, LaidCoverageGivesTheToolkitsOwnBytes) {
  unsigned seed = 1;
  for (const FrameShape& shape : kShapes) {
    // The first call captures and keeps the coverage, the second lays what was kept.
    ExpectSameBytes(shape, 0x000000, 0xF0F0F0, seed++);
    ExpectSameBytes(shape, 0x3A7FC2, 0x10E0A5, seed++);
  }
  // Kept by the module, the coverage takes none of the host's cache from the masks.
  EXPECT_EQ(TheTestHost().fetches, 0);
  EXPECT_TRUE(TheTestHost().keysStored.empty());
}

// Shapes come and go (a render at one size, a preview at another); a shape
// whose coverage was let go for others is captured again, never laid from
// another shape's.
TEST_F(TargetCoverageTest, AShapeComesBackAfterManyOthersWithItsOwnCoverage) {
  unsigned seed = 100;
  for (int round = 0; round < 2; ++round) {
    for (const FrameShape& shape : kShapes) ExpectSameBytes(shape, 0x3A7FC2, 0x10E0A5, seed++);
  }
}

// Render threads meet a new size together: they lay one coverage, all alike.
TEST_F(TargetCoverageTest, SeveralThreadsMeetingANewShapeLayTheSameBytes) {
  const FrameShape shape{1280, 720, 0x00010001};
  std::vector<host::FrixRef> frames;
  for (int t = 0; t < 4; ++t) frames.push_back(NewFrame(shape.width, shape.height, shape.aspect));
  std::vector<std::thread> threads;
  for (const host::FrixRef& frame : frames) {
    threads.emplace_back([&frame] {
      FrameDrawContext context(frame.get());
      if (context.IsBuilt()) PaintTarget(context, 0x3A7FC2, 0x10E0A5);
    });
  }
  for (std::thread& thread : threads) thread.join();
  const host::FrixRef stroked = NewFrame(shape.width, shape.height, shape.aspect);
  {
    FrameDrawContext context(stroked.get());
    ASSERT_TRUE(context.IsBuilt());
    const TargetLayout target = LayOutTarget(context.drawWidth(), context.height());
    const std::uint32_t colours[] = {0x3A7FC2, 0x10E0A5, 0x10E0A5};
    for (std::size_t part = 0; part < 3; ++part)
      StrokeTargetPart(*context.supplier(), *context.surface(), target, part, colours[part]);
  }
  for (const host::FrixRef& frame : frames) EXPECT_EQ(Snapshot(frame.get()), Snapshot(stroked.get()));
}

// A block is taken for a coverage only when every part of it holds together.
TEST_F(TargetCoverageTest, ReadRefusesBlocksThatDoNotHoldTogether) {
  const host::FrixRef frame = NewFrame(64, 36);
  std::vector<std::uint8_t> good;
  {
    FrameDrawContext context(frame.get());
    ASSERT_TRUE(context.IsBuilt());
    good = CaptureTargetCoverage(context).value();
  }
  ASSERT_TRUE(TargetCoverage::Read(good, 64, 36));
  EXPECT_FALSE(TargetCoverage::Read(good, 65, 36)) << "another width";
  EXPECT_FALSE(TargetCoverage::Read(good, 64, 35)) << "another height";

  const auto corrupt = [&](auto change) {
    std::vector<std::uint8_t> bytes = good;
    change(bytes);
    return TargetCoverage::Read(bytes, 64, 36).has_value();
  };
  EXPECT_FALSE(corrupt([](auto& b) { b[0] ^= 1; })) << "another tag";
  EXPECT_FALSE(corrupt([](auto& b) { b.pop_back(); })) << "a byte short";
  EXPECT_FALSE(corrupt([](auto& b) { b.push_back(1); })) << "a byte over";
  EXPECT_FALSE(corrupt([](auto& b) { b.resize(10); })) << "cut inside the header";
  EXPECT_FALSE(corrupt([](auto& b) { b[12] = 0xFF, b[13] = 0xFF, b[14] = 0xFF; })) << "more runs than bytes";
  // The first run's row, then its left edge, pushed out of the frame.
  EXPECT_FALSE(corrupt([](auto& b) { b[24] = 36, b[25] = b[26] = b[27] = 0; })) << "a row below the frame";
  EXPECT_FALSE(corrupt([](auto& b) { b[28] = 0xFF, b[29] = b[30] = b[31] = 0xFF; })) << "a run left of the frame";
}

}  // namespace
}  // namespace tallyreel
