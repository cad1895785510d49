/*
 * Checks the whole request path: a time and scale go in, and the pixels, the result code and the
 * cache traffic that come out are compared with expectations. The reference picture comes from
 * calling the planner and compositor directly, so a request must match what they paint for the
 * same instant. A marker colour in the destination shows whether anything was drawn. Tests that
 * declare a TestFrameCache make it the live cache for their scope; the others run with a suite
 * that misses and keeps nothing.
 */
#include "timeline/render_leader_frame.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "base/result_codes.h"
#include "base/suite_registry.h"
#include "entry/selector_handlers.h"
#include "platform/penwork/penwork_testing.h"
#include "render/compose_leader_frame.h"
#include "tests/platform/pixhold/pixhold_spy.h"
#include "tests/timeline/frame_request.h"
#include "tests/timeline/leader_pictures.h"
#include "tests/timeline/test_frame_cache.h"
#include "timeline/frame_key.h"
#include "timeline/plan_leader_frame.h"

namespace tallyreel {
namespace {

using testing::AllPixels;
using testing::MakeFrameRequest;
using testing::SamePixels;
using testing::TestFrameCache;

constexpr tsRect kBounds = {0, 0, 96, 54};
constexpr LeaderSettings kSettings = kDefaultLeaderSettings;
// Pure green: every colour of the settings is a grey, so no layer of the
// compositor can produce it.
constexpr std::uint32_t kMarker = 0x0000FF00;
// The extremes of a request's time, used where converting to ticks or negating would overflow.
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();

// Gives each test a fresh destination filled with the marker, so a request that draws nothing can
// be told from one that paints. The broker is registered once for the suite, before the first
// request needs it.
class RenderLeaderFrameTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { TheSuiteRegistry().registerSuiteBroker(testing::TestSuiteBroker()); }

  RenderLeaderFrameTest() : destination(frixNew(&kBounds)) { frixFillRect(destination.get(), nullptr, kMarker); }

  // Returns the result code, while the picture stays in the shared destination. Tests that call
  // this repeatedly refill the destination first, or an earlier picture could pass for the new
  // one.
  std::int32_t Render(std::int32_t time, std::int32_t timeScale, const void* settings = &kSettings) {
    auto request =
        MakeFrameRequest({.time = time, .timeScale = timeScale, .destination = destination.get(), .settings = settings});
    return RenderFrame(nullptr, nullptr, request.data());
  }

  // The frame at t as the compositor paints it.
  static host::FrixRef Painted(double t) {
    // Bypasses the request path and its frame lookup, but the compositor may still use a live
    // cache for its masks. Tests that count total fetches therefore take their baseline after
    // calling this.
    host::FrixRef frame(frixNew(&kBounds));
    EXPECT_EQ(ComposeLeaderFrame(frame.get(), PlanLeaderFrame(t, kSettings), kSettings), resultOk);
    return frame;
  }

  // Rebuilds the key a request for t would use, from the same settings, plan, destination and
  // pixel aspect ratio. It lets a test seed a frame or pick its lookups out from those of the
  // masks.
  std::string KeyAt(double t) const {
    const std::uint32_t aspect = frixGetPixelAspectRatio(destination.get());
    return ComputeFrameKey(kSettings, PlanLeaderFrame(t, kSettings), destination.get(), aspect).text;
  }

  testing::LeaderPictures pictures;
  host::FrixRef destination;
};

struct Case {
  const char* what;
  std::int32_t time;
  std::int32_t timeScale;
  std::int32_t result;
  std::optional<double> shows;  // the instant painted; none: destination untouched
};

// The signs of time and scale work together: -90/-30 is 3 s, but 90/-30 is -3 s. At 254016000000
// ticks a second, 36310201 s makes 9223372017216000000 ticks, just under the signed 64-bit limit
// of 9223372036854775807, and one more second passes it. The smallest time over -1 is 2147483648
// s, which 32 bits cannot hold, so its sign cannot be flipped in the request's own type. The
// largest time over itself is an ordinary 1 s.
const Case kCases[] = {
    // what                              time        scale   result          shows
    {"time 0 is the splice card",        0,          30,     resultOk,       0.0},
    {"time 0 with a negative scale",     0,          -7,     resultOk,       0.0},
    {"the preview's instant, 38/5",      228,        30,     resultOk,       7.6},
    {"11 s is past the clip",            330,        30,     resultOk,       11.0},
    {"negative time",                    -1,         30,     resultOk,       -1.0 / 30},
    {"-30/-30 is one second",            -30,        -30,    resultOk,       1.0},
    {"-90/-30 is the start card",        -90,        -30,    resultOk,       3.0},
    {"90/-30 is before the clip",        90,         -30,    resultOk,       -3.0},
    {"1001/30000 is sub-step 1",         1001,       30000,  resultOk,       1001.0 / 30000},
    {"zero scale",                       30,         0,      resultBadTime,  std::nullopt},
    // Beyond about 36.3 million seconds the ticks leave 64 bits; such a time
    // is outside the clip all the same.
    {"last second the ticks hold",       36310201,   1,      resultOk,       36310201.0},
    {"first second they do not",         36310202,   1,      resultOk,       36310202.0},
    {"most negative second they hold",   -36310201,  1,      resultOk,       -36310201.0},
    {"one further",                      -36310202,  1,      resultOk,       -36310202.0},
    {"largest time",                     kMax,       1,      resultOk,       double{kMax}},
    {"smallest time",                    kMin,       1,      resultOk,       double{kMin}},
    {"smallest over -1",                 kMin,       -1,     resultOk,       -double{kMin}},
    {"just short of the end",            329999,     30000,  resultOk,       329999.0 / 30000},
    {"tiny scale keeps it in range",     kMax,       kMax,   resultOk,       1.0},
};

TEST_F(RenderLeaderFrameTest, TurnsTheRequestTimeIntoTheFrameShown) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    // All cases share one destination, so the refill keeps one case's picture from satisfying the
    // next.
    frixFillRect(destination.get(), nullptr, kMarker);
    EXPECT_EQ(Render(c.time, c.timeScale), c.result);
    if (c.shows) {
      EXPECT_TRUE(SamePixels(destination.get(), Painted(*c.shows).get()));
    } else {
      // A refused time must leave the buffer exactly as it was, not cleared or partly drawn.
      EXPECT_TRUE(AllPixels(destination.get(), kMarker));
    }
  }
}

TEST_F(RenderLeaderFrameTest, TheOneThousandAndFirstOfThirtyThousandIsBlackSubStepOne) {
  // 1001/30000 s is 8475667200 ticks exactly.
  const auto at = SplitLeaderTime(8475667200.0 / 254016000000.0);
  // Stops the test here if the instant has no split, because the next line dereferences it.
  ASSERT_TRUE(at);
  EXPECT_EQ(at->subStep, 1);
  ASSERT_EQ(Render(1001, 30000), resultOk);
  EXPECT_TRUE(AllPixels(destination.get(), 0));
}

TEST_F(RenderLeaderFrameTest, MissingTargetComesBeforeEverythingElse) {
  // No pixels: answered at once, the destination untouched, even without settings.
  auto request = MakeFrameRequest(
      {.time = 0, .timeScale = 0, .destination = destination.get(), .withPixels = false, .settings = nullptr});
  // The zero scale and the null settings would each earn an error of their own, so this answer
  // shows that the target is checked before both.
  EXPECT_EQ(RenderFrame(nullptr, nullptr, request.data()), resultMissingTarget);
  EXPECT_TRUE(AllPixels(destination.get(), kMarker));

  // No destination: 1, not the zero scale's 7, so the time was not looked at.
  request = MakeFrameRequest({.time = 0, .timeScale = 0, .destination = nullptr});
  EXPECT_EQ(RenderFrame(nullptr, nullptr, request.data()), resultMissingTarget);
}

// The host's settings buffer carries no alignment promise.
TEST_F(RenderLeaderFrameTest, ReadsSettingsAtAnyAddress) {
  // Aligning the array to 8 makes bytes + 1 certain to be misaligned; without it, the array might
  // start where the next byte happens to be aligned.
  alignas(8) std::uint8_t bytes[sizeof(LeaderSettings) + 1];
  std::memcpy(bytes + 1, &kSettings, sizeof kSettings);
  const void* oddlyPlaced = bytes + 1;
  // With a live cache, times 0 and 120 take the path that computes a key and stores the frame,
  // while 228 falls inside a sweep and is only painted. The displaced settings are thus read on
  // both paths.
  TestFrameCache cache;
  for (const auto& [time, t] : {std::pair{0, 0.0}, std::pair{120, 4.0}, std::pair{228, 7.6}}) {
    SCOPED_TRACE(time);
    frixFillRect(destination.get(), nullptr, kMarker);
    ASSERT_EQ(Render(time, 30, oddlyPlaced), resultOk);
    EXPECT_TRUE(SamePixels(destination.get(), Painted(t).get()));
  }
}

TEST_F(RenderLeaderFrameTest, NoSettingsAnswersWithoutDrawing) {
  TestFrameCache cache;
  EXPECT_EQ(Render(0, 30, nullptr), resultNoSettings);
  EXPECT_TRUE(AllPixels(destination.get(), kMarker));
  // The missing settings are noticed before any lookup, for a frame or for a mask.
  EXPECT_EQ(cache.fetches, 0);
}

TEST_F(RenderLeaderFrameTest, CachedFrameIsCopiedWithoutCompositing) {
  TestFrameCache cache;
  {
    // The seeded picture is pure marker, which the compositor cannot paint, so finding it in the
    // destination later proves that it was copied.
    host::FrixRef marked(frixNew(&kBounds));
    frixFillRect(marked.get(), nullptr, kMarker);
    cache.Seed(KeyAt(4.0), marked.get());
  }
  // The fixture left the marker here, which would look like a hit; black removes that doubt.
  frixFillRect(destination.get(), nullptr, 0);
  // Reset only after the inner scope has released its buffer, so that the release is not counted.
  testing::ResetDisposeCounts();

  EXPECT_EQ(Render(120, 30), resultOk);
  EXPECT_TRUE(AllPixels(destination.get(), kMarker));
  EXPECT_EQ(cache.fetches, 1);
  EXPECT_EQ(cache.stores, 0);
  ASSERT_EQ(cache.handedOut.size(), 1u);
  // A fetch hands over a reference of its own, which the renderer must give back exactly once:
  // zero times would leak it, and twice would take the one the cache still holds.
  EXPECT_EQ(testing::DisposeCount(cache.handedOut[0]), 1);
}

// The compositor keeps its image masks in the same cache, under keys of
// their own; these tests follow only the frames' keys.
// A hit copies into the destination as painting would draw into it, so a
// destination that painting refuses is refused before the cache is asked.
TEST_F(RenderLeaderFrameTest, ADestinationPaintingRefusesIsRefusedBeforeTheCache) {
  TestFrameCache cache;
  const std::string key = KeyAt(4.0);
  // The right frame is waiting under the right key, so a lookup would hit; only the check on the
  // destination can cause the refusal.
  cache.Seed(key, Painted(4.0).get());
  const int fetchesBefore = cache.fetches;
  // A row of 96 pixels needs 384 bytes. The values are one pixel short (380), zero, a full row
  // with negative sign, and the smallest int, whose negation does not fit in an int.
  for (const int rowbytes : {4 * 96 - 4, 0, -4 * 96, std::numeric_limits<int>::min()}) {
    SCOPED_TRACE(rowbytes);
    testing::ReportRowbytes(destination.get(), rowbytes);
    EXPECT_EQ(Render(120, 30), resultDrawFailed);
    testing::ClearReports();
    EXPECT_TRUE(AllPixels(destination.get(), kMarker));
  }
  EXPECT_EQ(cache.fetches, fetchesBefore);
  // Refusing must also release any pixel lock taken on the way.
  EXPECT_EQ(testing::OutstandingPixelLocks(), 0);
}

// A cache that hands back a buffer of another size has not got this frame:
// it is painted, not left as it was under a success.
TEST_F(RenderLeaderFrameTest, ACachedBufferThatDoesNotFitIsAMiss) {
  const tsRect smaller = {0, 0, 48, 27};
  // One row more at the same width, so comparing widths or row sizes alone would not notice the
  // mismatch.
  const tsRect taller = {0, 0, 96, 55};
  for (const tsRect& other : {smaller, taller}) {
    TestFrameCache cache;
    host::FrixRef wrong(frixNew(&other));
    frixFillRect(wrong.get(), nullptr, kMarker);
    cache.Seed(KeyAt(4.0), wrong.get());
    frixFillRect(destination.get(), nullptr, kMarker);
    EXPECT_EQ(Render(120, 30), resultOk);
    // Seeding is not counted, so this one store is the freshly painted frame, which replaces the
    // unfit buffer under the same key.
    EXPECT_EQ(cache.frameStores, 1);
    EXPECT_TRUE(SamePixels(destination.get(), Painted(4.0).get()));
  }
}

TEST_F(RenderLeaderFrameTest, FramesWithoutASweepArePaintedOnceThenCopied) {
  const struct {
    std::int32_t time;
    double t;
  } instants[] = {{0, 0.0}, {21, 0.7}, {120, 4.0}, {270, 9.0}, {327, 10.9}, {-5, -5.0 / 30}};
  for (const auto& [time, t] : instants) {
    SCOPED_TRACE(time);
    // A new cache for each instant lets the counts below start from zero.
    TestFrameCache cache;
    const host::FrixRef reference = Painted(t);
    const std::string key = KeyAt(t);
    ASSERT_EQ(Render(time, 30), resultOk);
    EXPECT_TRUE(SamePixels(destination.get(), reference.get()));
    EXPECT_EQ(TestFrameCache::Count(cache.keysFetched, key), 2) << "the miss looks again once it holds the painting turn";
    EXPECT_EQ(TestFrameCache::Count(cache.keysStored, key), 1);
    EXPECT_EQ(cache.frameStores, 1);

    frixFillRect(destination.get(), nullptr, kMarker);
    // Taken after the first request and the reference painting, whose own lookups would otherwise
    // blur the count. The second request adds one hit, taking the key's lookups from 2 to 3.
    const int fetchesBefore = cache.fetches;
    ASSERT_EQ(Render(time, 30), resultOk);
    EXPECT_TRUE(SamePixels(destination.get(), reference.get()));
    EXPECT_EQ(TestFrameCache::Count(cache.keysFetched, key), 3);
    EXPECT_EQ(cache.fetches, fetchesBefore + 1);  // no image was asked for: nothing painted
    EXPECT_EQ(cache.frameStores, 1);
  }
}

TEST_F(RenderLeaderFrameTest, SweepFramesNeverReachTheCache) {
  TestFrameCache cache;
  for (std::int32_t second = 3; second <= 8; ++second) {
    // Frame 0 of each second is left out because whole seconds can be stored, as 120 and 270 are
    // above. The times run from 3 * 30 + 1 = 91 to 8 * 30 + 29 = 269.
    for (std::int32_t f : {1, 15, 29}) {
      const std::int32_t time = second * 30 + f;
      SCOPED_TRACE(time);
      const std::string wouldBeKey = KeyAt(time / 30.0);
      // The second ask would reveal a frame that the first had kept.
      for (int ask = 0; ask < 2; ++ask) {
        frixFillRect(destination.get(), nullptr, kMarker);
        ASSERT_EQ(Render(time, 30), resultOk);
        EXPECT_FALSE(AllPixels(destination.get(), kMarker));
      }
      EXPECT_EQ(TestFrameCache::Count(cache.keysFetched, wouldBeKey), 0);
    }
  }
  // Counts frames only, since painting a sweep may still store image masks.
  EXPECT_EQ(cache.frameStores, 0);
}

TEST_F(RenderLeaderFrameTest, CompositorFailureIsAnsweredAndNotStored) {
  TestFrameCache cache;
  penwork::testing::FailNextSupplier();
  EXPECT_EQ(Render(0, 30), resultDrawFailed);
  penwork::testing::ClearFaults();
  // One lookup before taking the painting turn and one while holding it; both miss, and only then
  // does painting fail.
  EXPECT_EQ(TestFrameCache::Count(cache.keysFetched, KeyAt(0.0)), 2);
  EXPECT_EQ(cache.stores, 0);
  // The failed painter's turn is over: the next request paints afresh, not waits.
  EXPECT_EQ(Render(0, 30), resultOk);
  EXPECT_EQ(TestFrameCache::Count(cache.keysStored, KeyAt(0.0)), 1);
}

}  // namespace
}  // namespace tallyreel
