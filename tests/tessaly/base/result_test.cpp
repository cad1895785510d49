/*
 * Uses Result as a chain of steps that may refuse. Half gives a value or a reason, and HalfOfHalf
 * and Even carry that reason into results of other types through failure(). The tests also cover
 * values that can only be moved and a refusal whose reason is empty.
 */
#include "tessaly/base/result.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace tessaly {
namespace {

// Compares the remainder with 0 rather than 1, because it is -1 for negative odd numbers.
Result<int> Half(int n) {
  if (n % 2 != 0) return Failure{std::to_string(n) + " is odd"};
  return n / 2;
}

// A reason passes up through steps of other types unchanged.
Result<std::string> HalfOfHalf(int n) {
  const Result<int> half = Half(n);
  if (!half) return half.failure();
  const Result<int> quarter = Half(*half);
  if (!quarter) return quarter.failure();
  return std::to_string(*quarter);
}

// Drops the value and keeps only whether there was one; the empty braces mean success.
Result<void> Even(int n) {
  if (const Result<int> half = Half(n); !half) return half.failure();
  return {};
}

TEST(Result, HoldsTheValueOrTheReasonAndPassesTheFirstReasonOn) {
  struct Case {
    int n;
    const char* value;  // nullptr: refused
    const char* why;
  };
  // 8 goes through 4 to 2. 0 gives 0, which must count as a value and not as a refusal.
  const Case cases[] = {
      {8, "2", ""},
      {0, "0", ""},
      {7, nullptr, "7 is odd"},
      {6, nullptr, "3 is odd"},  // the second step's reason, not the first's
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.n);
    const Result<std::string> result = HalfOfHalf(c.n);
    const Result<void> even = Even(c.n);
    EXPECT_EQ(static_cast<bool>(even), c.n % 2 == 0);
    if (c.value != nullptr) {
      ASSERT_TRUE(result) << result.why();
      EXPECT_EQ(*result, c.value);
      EXPECT_EQ(result->size(), std::string(c.value).size());
    } else {
      ASSERT_FALSE(result);
      EXPECT_EQ(result.why(), c.why);
    }
  }
  EXPECT_EQ(Even(5).why(), "5 is odd");
}

TEST(Result, CarriesValuesThatOnlyMove) {
  Result<std::unique_ptr<std::vector<int>>> made = std::make_unique<std::vector<int>>(3, 7);
  ASSERT_TRUE(made);
  // Moves the pointer out of the result, which a copy could not do.
  std::unique_ptr<std::vector<int>> taken = std::move(*made);
  ASSERT_NE(taken, nullptr);
  EXPECT_EQ(*taken, (std::vector<int>{7, 7, 7}));

  const Result<std::unique_ptr<int>> refused = Failure{"no memory for the frame"};
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.why(), "no memory for the frame");
}

// Success cannot be told from the reason's text, since a refusal may have none.
TEST(Result, AnEmptyReasonIsStillARefusal) {
  const Result<void> stopped = Failure{};
  EXPECT_FALSE(stopped);
  EXPECT_EQ(stopped.why(), "");
  const Result<void> done;
  EXPECT_TRUE(done);
}

}  // namespace
}  // namespace tessaly
