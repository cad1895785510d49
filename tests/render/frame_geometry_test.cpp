/*
 * Tests the arithmetic that sizes a frame's mask and drawing space, with no frame allocated.
 * MeasureFrame takes a size and a packed pixel aspect and yields either a full set of sizes or
 * nothing, so a caller must test the result before reading it.
 */
#include "render/frame_geometry.h"

#include <gtest/gtest.h>

namespace tallyreel {
namespace {

TEST(FrameGeometryTest, MaskRowsHoldFourBitsPerPixelInAnEvenByteCount) {
  EXPECT_EQ(MaskRowBytes(1920), 960);
  EXPECT_EQ(MaskRowBytes(330), 166);  // 1320 bits need 165 bytes
  // One pixel needs 4 bits, so one byte, rounded up to two. Four pixels fill 16 bits exactly, and
  // a fifth makes 20 bits, three bytes, rounded up to four.
  EXPECT_EQ(MaskRowBytes(1), 2);
  EXPECT_EQ(MaskRowBytes(4), 2);
  EXPECT_EQ(MaskRowBytes(5), 4);
  const auto hd = MeasureFrame(1920, 1080, 0x00010001);
  ASSERT_TRUE(hd.has_value());
  EXPECT_EQ(hd->maskRowBytes, 960);
  // 960 bytes x 4 mask rows per frame row x 1080 rows.
  EXPECT_EQ(hd->maskByteCount, 4147200);
}

TEST(FrameGeometryTest, DrawWidthFollowsThePixelAspect) {
  struct {
    std::int32_t width;
    // The numerator is in the high 16 bits and the denominator in the low 16: 0x000A000B is 10/11.
    std::uint32_t aspect;
    std::int32_t drawWidth;
    bool scaled;
    float xScale;  // 1 / par
  } const cases[] = {
      {1920, 0x00010001, 1920, true,  1.0f},
      {720,  0x000A000B, 655,  true,  1.1f},  // 720 x 10/11 + 0.5
      {720,  0x000B000A, 792,  true,  10.0f / 11.0f},
      {720,  0x000A0000, 720,  false, 1.0f},  // no denominator: square
      {720,  0x0000000B, 720,  false, 1.0f},  // no numerator: square, not an infinite scale
  };
  for (const auto& frame : cases) {
    const auto geometry = MeasureFrame(frame.width, 480, frame.aspect);
    ASSERT_TRUE(geometry.has_value());
    EXPECT_EQ(geometry->drawWidth, frame.drawWidth) << std::hex << frame.aspect;
    EXPECT_EQ(geometry->scaled, frame.scaled) << std::hex << frame.aspect;
    // The reciprocal is compared because x is divided by the aspect when drawing; 10/11 gives 1.1.
    EXPECT_NEAR(1.0f / geometry->par, frame.xScale, 1e-6f) << std::hex << frame.aspect;
  }
}

TEST(FrameGeometryTest, SizesThatDoNotFitTheirTypesGiveNoGeometry) {
  // The limits sit at 2^31: 536870912 x 4 reaches it exactly, and so does the mask of 32768 bytes
  // x 4 x 16384 rows. One row or one pixel less fits, as the last two checks show.
  struct {
    const char* what;
    std::int32_t width, height;
    std::uint32_t aspect;
  } const cases[] = {
      {"empty",                          0,          480,       0x00010001},
      {"negative height",                720,        -1,        0x00010001},
      {"4 x width beyond 32 bits",       536870912,  1,         0x00010001},
      {"4 x height beyond 32 bits",      1,          536870912, 0x00010001},
      {"mask bytes beyond 32 bits",      65536,      16384,     0x00010001},
      {"drawWidth beyond 32 bits",       40000,      1,         0xFFFF0001},
  };
  for (const auto& frame : cases) {
    EXPECT_FALSE(MeasureFrame(frame.width, frame.height, frame.aspect).has_value()) << frame.what;
  }
  EXPECT_TRUE(MeasureFrame(65536, 16383, 0x00010001).has_value()) << "the largest mask that fits";
  EXPECT_TRUE(MeasureFrame(536870911, 1, 0x00010001).has_value());
}

}  // namespace
}  // namespace tallyreel
