/*
 * Checks that cached frames are copied out and stored with the right reference counts, using a
 * test cache suite and a spy that counts disposals. The fixture seeds the cache with one frame in
 * a marker colour and then clears the counts, so each test sees only the disposals it caused.
 * Fetches and stores are judged by the top-left pixel, the disposal counts and the keys the cache
 * recorded. The last test instead looks up the suite through the process-wide registry.
 */
#include "cache/frame_cache.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "base/suite_registry.h"
#include "tests/platform/pixhold/pixhold_spy.h"
#include "tests/timeline/test_frame_cache.h"

namespace tallyreel {
namespace {

using testing::DisposeCount;
using testing::TestFrameCache;
using testing::TestFrameCacheSuite;

constexpr tsRect kBounds = {0, 0, 37, 5};  // a width whose rows are padded
constexpr std::uint32_t kMarker = 0x00123456;

LeaderFrameKey KeyFrom(std::string_view text) {
  LeaderFrameKey key{};
  // copy adds no terminator; the zeroed key supplies it. Longer text is cut without notice.
  text.copy(key.text, sizeof key.text - 1);  // the last byte stays the terminator
  return key;
}

const LeaderFrameKey kKey = KeyFrom("0123abcd-0000-1111-2222-333344445555");

// The colour of the top-left pixel in the settings encoding.
std::uint32_t TopLeft(Frix frame) {
  const auto* data = static_cast<const std::uint8_t*>(frixGetPixels(frame));
  tsRect bounds;
  frixGetBounds(frame, &bounds);
  // Rows are stored bottom up, so the top row is the last one: with 5 rows it starts at 4 *
  // rowbytes.
  const std::uint8_t* top = data + (bounds.bottom - bounds.top - 1) * frixGetRowbytes(frame);
  // The first byte becomes the highest of the three: bytes 12 34 56 (hex) give 0x123456. The
  // fourth byte is ignored.
  return top[2] | top[1] << 8 | top[0] << 16;
}

class FrameCacheTest : public ::testing::Test {
 protected:
  FrameCacheTest() : destination(frixNew(&kBounds)) {
    {
      // The inner block releases this reference before the counts are reset, so its disposal is
      // not charged to a test.
      host::FrixRef marked(frixNew(&kBounds));
      frixFillRect(marked.get(), nullptr, kMarker);
      cache.Seed(kKey.text, marked.get());
    }
    testing::ResetDisposeCounts();
  }

  TestFrameCache cache;
  host::FrixRef destination;
};

TEST_F(FrameCacheTest, HitCopiesIntoDestinationAndDropsTheFetchedReference) {
  ASSERT_TRUE(FetchCachedFrame(TestFrameCacheSuite(), kKey, destination.get()));
  EXPECT_EQ(TopLeft(destination.get()), kMarker);
  ASSERT_EQ(cache.handedOut.size(), 1u);
  // Exactly one: none would leak the fetched reference, and two would take away the one the cache
  // still holds.
  EXPECT_EQ(DisposeCount(cache.handedOut[0]), 1);
  EXPECT_EQ(DisposeCount(destination.get()), 0);
  EXPECT_EQ(cache.keysFetched[0], kKey.text);

  // The cache's own reference survived: the same frame can be fetched again.
  host::FrixRef second(frixNew(&kBounds));
  EXPECT_TRUE(FetchCachedFrame(TestFrameCacheSuite(), kKey, second.get()));
  EXPECT_EQ(TopLeft(second.get()), kMarker);
}

TEST_F(FrameCacheTest, MissLeavesDestinationAlone) {
  // Differs from the marker, so a copy made by mistake would show.
  frixFillRect(destination.get(), nullptr, 0x00ABCDEF);
  EXPECT_FALSE(FetchCachedFrame(TestFrameCacheSuite(), KeyFrom("ffffffff-0000-1111-2222-333344445555"),
                                destination.get()));
  EXPECT_EQ(cache.fetches, 1);
  EXPECT_EQ(TopLeft(destination.get()), 0x00ABCDEFu);
  EXPECT_EQ(DisposeCount(destination.get()), 0);
}

TEST_F(FrameCacheTest, StoreHandsOverTheFrameAndKeepsTheCallersReference) {
  frixFillRect(destination.get(), nullptr, 0x00ABCDEF);
  const LeaderFrameKey other = KeyFrom("99999999-0000-1111-2222-333344445555");
  StoreCachedFrame(TestFrameCacheSuite(), other, destination.get());
  ASSERT_EQ(cache.stores, 1);
  EXPECT_EQ(cache.keysStored[0], other.text);
  // The caller still owns its frame after storing it, as no disposal was made on its behalf.
  EXPECT_EQ(DisposeCount(destination.get()), 0);

  host::FrixRef fetched(frixNew(&kBounds));
  ASSERT_TRUE(FetchCachedFrame(TestFrameCacheSuite(), other, fetched.get()));
  EXPECT_EQ(TopLeft(fetched.get()), 0x00ABCDEFu);
}

TEST_F(FrameCacheTest, WithoutASuiteNothingIsFetchedOrStored) {
  EXPECT_FALSE(FetchCachedFrame(nullptr, kKey, destination.get()));
  StoreCachedFrame(nullptr, kKey, destination.get());
  EXPECT_EQ(cache.fetches, 0);
  EXPECT_EQ(cache.stores, 0);
  EXPECT_EQ(TopLeft(destination.get()), 0u);
}

// The only test here that touches the process's registry: no broker yet,
// then the test broker.
TEST(GetFrameCacheSuite, NoneUntilTheHostOffersItThenAskedOnce) {
  // A missing suite must not be remembered: after these two nulls, the lookup that follows the
  // registration has to succeed.
  EXPECT_EQ(GetFrameCacheSuite(), nullptr);
  EXPECT_EQ(GetFrameCacheSuite(), nullptr);
  EXPECT_EQ(testing::TestSuiteBrokerCalls(), 0);

  TheSuiteRegistry().registerSuiteBroker(testing::TestSuiteBroker());
  EXPECT_EQ(GetFrameCacheSuite(), TestFrameCacheSuite());
  EXPECT_EQ(GetFrameCacheSuite(), TestFrameCacheSuite());
  EXPECT_EQ(testing::TestSuiteBrokerCalls(), 1);
}

}  // namespace
}  // namespace tallyreel
