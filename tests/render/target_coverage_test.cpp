#include "render/target_coverage.h"

#include <random>
#include <span>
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
    // The first call captures and stores the coverage, the second lays it from the cache.
    ExpectSameBytes(shape, 0x000000, 0xF0F0F0, seed++);
    ExpectSameBytes(shape, 0x3A7FC2, 0x10E0A5, seed++);
  }
  EXPECT_EQ(TheTestHost().keysStored.size(), std::size(kShapes)) << "one coverage per frame shape";
}

TEST_F(TargetCoverageTest, AnythingElseUnderItsKeyIsCapturedAgain) {
  const FrameShape shape{64, 36, 0x00010001};
  const LeaderFrameKey key = ComputeTargetKey(shape.width, shape.height, shape.aspect);
  host::FrixRef junk(frixNewRaw(100));
  TheTestHost().cached[key.text] = std::move(junk);
  ExpectSameBytes(shape, 0x000000, 0xF0F0F0, 7);
  EXPECT_EQ(TheTestHost().keysStored.size(), 1u);
  const Frix stored = TheTestHost().cached.at(key.text).get();
  const std::span<const std::uint8_t> bytes(static_cast<const std::uint8_t*>(frixGetPixels(stored)),
                                            frixGetDataSize(stored));
  EXPECT_TRUE(TargetCoverage::Read(bytes, shape.width, shape.height)) << "the good coverage replaced it";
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
