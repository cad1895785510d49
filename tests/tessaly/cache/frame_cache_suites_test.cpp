/*
 * Calls the frame cache and the buffer creator through their tables of functions.
 * FrameCacheSuiteFor makes one cache the current one, the table's calls go to that cache, and
 * UnbindFrameCacheSuite ends this if the cache named is still current. A fetched or created handle
 * brings a reference the caller must release, so the tests put it in a FrixRef.
 */
#include "tessaly/cache/frame_cache_suites.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "host/pixels.h"

namespace {

using tallyreel::host::FrixRef;
using tessaly::FrameCache;

class FrameCacheSuiteTest : public testing::Test {
 protected:
  // Unbinds before cache_ is destroyed, so the table does not go on pointing at a cache that is
  // gone.
  void TearDown() override { tessaly::UnbindFrameCacheSuite(cache_); }

  // Must stay declared before suite_, whose initialiser uses it; members are initialised in the
  // order of their declaration.
  FrameCache cache_;
  const FrixCacheSuite* suite_ = tessaly::FrameCacheSuiteFor(cache_);
};

TEST_F(FrameCacheSuiteTest, OffersStoreAndFetchInTheFifthAndSixthSlots) {
  EXPECT_EQ(suite_->unused1, nullptr);
  EXPECT_EQ(suite_->unused2, nullptr);
  EXPECT_EQ(suite_->unused3, nullptr);
  EXPECT_EQ(suite_->unused4, nullptr);

  FrixRef block(frixNewRaw(64));
  // Marks the last of the 64 bytes, so that the check after the fetch reaches the block's end.
  static_cast<unsigned char*>(frixGetPixels(block.get()))[63] = 0x42;
  // 36 characters and the terminator.
  const char key[37] = "0123abcd-0000-4000-8000-00000000000f";
  EXPECT_EQ(suite_->StoreFrame(key, block.get()), 0);
  // Keeps the bare address for the comparison below. The cache's own reference keeps the block
  // alive after the dispose.
  Frix raw = block.release();
  frixDispose(raw);  // the caller may drop its reference at once

  Frix fetched = nullptr;
  EXPECT_EQ(suite_->FetchFrame(key, &fetched), 0);
  FrixRef owned(fetched);
  ASSERT_EQ(fetched, raw);
  EXPECT_EQ(static_cast<unsigned char*>(frixGetPixels(fetched))[63], 0x42);
  EXPECT_EQ(cache_.Counters().hits, 1u) << "the suite serves the bound cache";
}

// A miss answers 0, the same as a hit, so a caller has to look at the handle to tell them apart.
TEST_F(FrameCacheSuiteTest, AMissLeavesTheHandleNoneAndNullArgumentsAreRefused) {
  Frix fetched = nullptr;
  EXPECT_EQ(suite_->FetchFrame("absent", &fetched), 0);
  EXPECT_EQ(fetched, nullptr);

  FrixRef block(frixNewRaw(8));
  EXPECT_NE(suite_->StoreFrame(nullptr, block.get()), 0);
  EXPECT_NE(suite_->StoreFrame("k", nullptr), 0);
  EXPECT_NE(suite_->FetchFrame(nullptr, &fetched), 0);
  EXPECT_NE(suite_->FetchFrame("k", nullptr), 0);
  // Refused stores are not counted.
  EXPECT_EQ(cache_.Counters().stores, 0u);
}

TEST_F(FrameCacheSuiteTest, ServesOnlyTheCurrentCache) {
  FrameCache other;
  // Binding a second cache takes the table away from cache_, as the counters below show.
  const FrixCacheSuite* otherSuite = tessaly::FrameCacheSuiteFor(other);
  FrixRef block(frixNewRaw(8));
  EXPECT_EQ(otherSuite->StoreFrame("k", block.get()), 0);
  EXPECT_EQ(other.Counters().stores, 1u);
  EXPECT_EQ(cache_.Counters().stores, 0u);

  tessaly::UnbindFrameCacheSuite(cache_);  // not current: no effect
  EXPECT_EQ(otherSuite->StoreFrame("k", block.get()), 0);
  tessaly::UnbindFrameCacheSuite(other);
  EXPECT_EQ(otherSuite->StoreFrame("k", block.get()), tessaly::kSuiteNoCache);
  // Starts out non-null to show that the refusal clears the handle. block still owns the
  // reference, so none is lost.
  Frix fetched = block.get();
  EXPECT_EQ(otherSuite->FetchFrame("k", &fetched), tessaly::kSuiteNoCache);
  EXPECT_EQ(fetched, nullptr);
}

struct CreateCase {
  const char* name;
  int32_t access;
  uint32_t pixelFormat;
  uint32_t byteSize;
  int32_t result;
};

// Rows: what is asked for, what the creator answers.
const CreateCase kCreateCases[] = {
    {"raw block",       2, kFrixRawPixelFormat, 4096, tessaly::kSuiteOk},
    {"one byte",        2, kFrixRawPixelFormat,    1, tessaly::kSuiteOk},
    {"other access",    1, kFrixRawPixelFormat, 4096, tessaly::kSuiteUnsupported},
    {"other format",    2, 0x78726762u,         4096, tessaly::kSuiteUnsupported},
    {"nothing to make", 2, kFrixRawPixelFormat,    0, tessaly::kSuiteOutOfMemory},
};

TEST(FrixCreatorSuite, MakesRawBlocksOnlyAndLeavesTheHandleNoneOtherwise) {
  const FrixCreatorSuite* creator = tessaly::FrixCreatorSuiteInstance();
  EXPECT_EQ(creator->unused1, nullptr);
  EXPECT_EQ(creator->unused2, nullptr);
  int stale = 0;
  for (const CreateCase& c : kCreateCases) {
    SCOPED_TRACE(c.name);
    // The address of a local serves as a handle that is not null; it is compared but not used as a
    // frame.
    Frix out = reinterpret_cast<Frix>(&stale);  // a value the creator must overwrite
    EXPECT_EQ(creator->CreateRawFrix(&out, c.access, c.pixelFormat, 1, 1, 1, 1, c.byteSize), c.result);
    if (c.result != tessaly::kSuiteOk) {
      EXPECT_EQ(out, nullptr);
      continue;
    }
    // Takes over the reference, so the block is released at the end of the round.
    FrixRef made(out);
    ASSERT_TRUE(made);
    EXPECT_EQ(frixGetDataSize(made.get()), c.byteSize);
  }
  EXPECT_EQ(creator->CreateRawFrix(nullptr, 2, kFrixRawPixelFormat, 1, 1, 1, 1, 16), tessaly::kSuiteBadArgument);
}

// The four integers differ from the 1s used above, yet the block is made, and its size is the 20
// asked for in the last argument.
TEST(FrixCreatorSuite, IgnoresTheFourLayoutIntegers) {
  FrixRef made;
  EXPECT_EQ(tessaly::FrixCreatorSuiteInstance()->CreateRawFrix(made.out(), 2, kFrixRawPixelFormat, -7, 0, 99, 3, 20),
            tessaly::kSuiteOk);
  EXPECT_EQ(frixGetDataSize(made.get()), 20u);
}

}  // namespace
