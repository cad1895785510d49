/*
 * Checks the conversion of rational seconds into whole 64-bit ticks, at 254016000000 ticks to the
 * second. One table pairs fractions with the ticks they must give, rounded toward minus infinity;
 * the other lists fractions whose ticks do not fit and must raise an error. Together they pin the
 * rounding and both ends of the range.
 */
#include "platform/kelmediatypes/tick_time.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "platform/kelcore/error.h"

namespace {

using kelmediatypes::RatioTimeToTime;
using Seconds = boost::rational<std::int64_t>;

constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();

// The out-of-range table shares this type, but its test does not read `ticks`, so the 0 there
// means nothing.
struct Conversion {
  const char* what;
  std::int64_t numerator;
  std::int64_t denominator;
  std::int64_t ticks;
};

// clang-format off
constexpr Conversion kConversions[] = {
  // what                         numerator           denominator   ticks
  {"zero",                        0,                  1,            0},
  {"one NTSC frame",              1001,               30000,        8475667200},
  {"the preview's instant",       38,                 5,            1930521600000},
  {"one second",                  1,                  1,            254016000000},
  {"minus one second",            -1,                 1,            -254016000000},
  {"an eleventh, rounded down",   1,                  11,           23092363636},
  {"minus an eleventh, floored",  -1,                 11,           -23092363637},
  {"largest instant, exact",      188232082384791343, 5184000000,   kMax},
  {"smallest instant, exact",     -2251799813685248,  62015625,     kMin},
  {"a part tick above the max",   8657078140853,      238420,       kMax},
  {"a part tick above the min",   -8657078140853,     238420,       kMin},
};

// A denominator of 5184000000 makes each step of the numerator 49 ticks, and 188232082384791343 *
// 49 is exactly the int64 maximum, so the next numerator no longer fits. With 62015625 a step is
// 4096 ticks, and 2251799813685248 * 4096 is 2^63.
constexpr Conversion kOutOfRange[] = {
  // what                         numerator           denominator
  {"int64 max seconds",           kMax,               1,            0},
  {"int64 min seconds",           kMin,               1,            0},
  {"half of int64 max",           kMax,               2,            0},
  {"one tick past the max",       188232082384791344, 5184000000,   0},
  {"one tick below the min",      -2251799813685249,  62015625,     0},
  // Truncating toward zero would land on the min and hide the overflow.
  {"a part tick below the min",   -26988028983327,    743263,       0},
};
// clang-format on

TEST(RatioTimeToTime, ConvertsExactlyAndFloors) {
  // An eleventh of a second is 23092363636.36 ticks: it becomes 23092363636, while its negative
  // becomes -23092363637.
  for (const Conversion& row : kConversions) {
    EXPECT_EQ(RatioTimeToTime(Seconds(row.numerator, row.denominator)).GetTicks(), row.ticks) << row.what;
  }
}

TEST(RatioTimeToTime, NegativeDenominatorIsNormalised) {
  EXPECT_EQ(RatioTimeToTime(Seconds(-30, -30)).GetTicks(), 254016000000);
  EXPECT_EQ(RatioTimeToTime(Seconds(1, -11)).GetTicks(), -23092363637);
}

TEST(RatioTimeToTime, TicksBeyondInt64Throw) {
  for (const Conversion& row : kOutOfRange) {
    try {
      RatioTimeToTime(Seconds(row.numerator, row.denominator));
      // Reached only if nothing was thrown. It records a failure without leaving the loop, so the
      // remaining rows still run.
      ADD_FAILURE() << row.what << ": no error";
    } catch (const kelcore::config::Error& error) {
      EXPECT_STRNE(error.what(), "") << row.what;
    }
  }
}

}  // namespace
