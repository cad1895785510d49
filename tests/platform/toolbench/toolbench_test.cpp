/*
 * Runs tsOffsetRect over a table of rectangles and offsets and compares the four edges of the
 * result, which is written back in place. The last two rows cross the int32_t limits, where the
 * edges are expected to wrap.
 */
#include "platform/toolbench/toolbench.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace {

// kMax - 1 moved by 2 is expected at kMin, and kMin moved by -1 at kMax.
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();

struct OffsetCase {
  const char* name;
  tsRect rect;
  int32_t dx, dy;
  tsRect moved;
};

// Rows: rect (left, top, right, bottom), offset, expected rect.
const OffsetCase kOffsetCases[] = {
    {"none",            {  1,    2,    3,    4},    0,    0, {  1,    2,    3,    4}},
    {"right and down",  {  0,    0,  720,  480},   10,   20, { 10,   20,  730,  500}},
    {"left and up",     { 10,   20,   30,   40},  -15,  -25, { -5,   -5,   15,   15}},
    {"x wraps past max",{kMax - 1, 0, kMax, 1},     2,    0, {kMin, 0, kMin + 1, 1}},
    {"y wraps past min",{0, kMin, 1, kMin + 1},     0,   -1, {0, kMax, 1, kMin}},
};

TEST(TsOffsetRect, MovesEveryEdgeAndWrapsAtTheLimits) {
  for (const OffsetCase& c : kOffsetCases) {
    SCOPED_TRACE(c.name);
    tsRect r = c.rect;
    tsOffsetRect(&r, c.dx, c.dy);
    EXPECT_EQ(r.left, c.moved.left);
    EXPECT_EQ(r.top, c.moved.top);
    EXPECT_EQ(r.right, c.moved.right);
    EXPECT_EQ(r.bottom, c.moved.bottom);
  }
}

}  // namespace
