// The frame path's own store: which entries it keeps, under which bound.
#include "render/kept_by_key.h"

#include <gtest/gtest.h>

#include <memory>

namespace tallyreel {
namespace {

// The key is hashed from the bytes of n itself, so a key made afresh from the same number finds
// the entry again.
LeaderFrameKey Key(int n) { return HashCacheKey({{&n, sizeof n}}); }
std::shared_ptr<const int> Value(int n) { return std::make_shared<const int>(n); }

TEST(KeptByKeyTest, KeepsTheLatestUsedWithinBothBounds) {
  // Two entries at most, ten bytes at most.
  KeptByKey<int> kept(2, 10);
  kept.Keep(Key(1), Value(1), 4);
  kept.Keep(Key(2), Value(2), 4);
  // This lookup counts as a use and changes the order: without it 1 would be the oldest entry and
  // would go, instead of 2, when 3 comes in.
  ASSERT_TRUE(kept.Find(Key(1))) << "1 is now the latest used";
  kept.Keep(Key(3), Value(3), 4);
  EXPECT_FALSE(kept.Find(Key(2))) << "the entry bound lets the least lately used go";
  ASSERT_TRUE(kept.Find(Key(1)));
  EXPECT_EQ(*kept.Find(Key(3)), 3);

  // Dropping 1 alone still leaves 4 + 7 = 11 bytes against a bound of 10, so one arrival has to
  // push out two entries.
  kept.Keep(Key(4), Value(4), 7);
  EXPECT_FALSE(kept.Find(Key(1))) << "4 + 4 + 7 bytes is over the byte bound";
  EXPECT_TRUE(kept.Find(Key(3)) == nullptr && kept.Find(Key(4)) != nullptr) << "3 and 4 are 11 bytes";

  kept.Keep(Key(4), Value(40), 3);
  EXPECT_EQ(*kept.Find(Key(4)), 40) << "a key kept again holds its new value";
  // 3 + 7 is exactly 10, which the bound still allows; had the replaced 7 bytes stayed in the sum,
  // it would be 17 and 4 would have gone.
  kept.Keep(Key(5), Value(5), 7);
  EXPECT_TRUE(kept.Find(Key(4)) && kept.Find(Key(5))) << "the value it replaced no longer counts";

  kept.Keep(Key(6), Value(6), 11);
  EXPECT_FALSE(kept.Find(Key(6))) << "a value over the byte bound is not kept";
  EXPECT_TRUE(kept.Find(Key(5))) << "nor does it push anything out";

  kept.Forget();
  EXPECT_FALSE(kept.Find(Key(4)) || kept.Find(Key(5)));
}

}  // namespace
}  // namespace tallyreel
