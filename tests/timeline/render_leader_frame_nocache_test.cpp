// The frame path in a process whose host offers no frame cache.
#include "timeline/render_leader_frame.h"

#include <gtest/gtest.h>

#include "base/result_codes.h"
#include "base/suite_registry.h"
#include "cache/frame_cache.h"
#include "entry/selector_handlers.h"
#include "platform/penwork/penwork_testing.h"
#include "render/compose_leader_frame.h"
#include "tests/timeline/frame_request.h"
#include "tests/timeline/leader_pictures.h"
#include "tests/timeline/test_frame_cache.h"
#include "timeline/plan_leader_frame.h"

namespace tallyreel {
namespace {

constexpr tsRect kBounds = {0, 0, 64, 36};
constexpr LeaderSettings kSettings = kDefaultLeaderSettings;
constexpr std::uint32_t kMarker = 0x0000FF00;

TEST(RenderLeaderFrameWithoutCache, PaintsEveryFrameAndAnswersAsUsual) {
  // The flag set here has no reset, so it holds for the rest of the process; it has to be set
  // before anything asks the broker for the cache suite.
  testing::WithholdCacheSuite();
  TheSuiteRegistry().registerSuiteBroker(testing::TestSuiteBroker());
  testing::TestFrameCache unreachable;  // the suite is never handed out, so nothing reaches it
  const testing::LeaderPictures pictures;

  host::FrixRef destination(frixNew(&kBounds));
  const struct {
    std::int32_t time;
    // Each time over the scale of 30 gives t, as in 228 / 30 = 7.6. Time 0 is asked twice: with
    // nowhere to keep the first picture, the second request has to paint it again.
    double t;
  } instants[] = {{0, 0.0}, {0, 0.0}, {228, 7.6}, {120, 4.0}, {330, 11.0}};
  for (const auto& [time, t] : instants) {
    SCOPED_TRACE(time);
    // Without this refill the second frame at 0 would match the picture left by the first, even if
    // nothing were drawn.
    frixFillRect(destination.get(), nullptr, kMarker);
    auto request = testing::MakeFrameRequest({.time = time, .timeScale = 30, .destination = destination.get()});
    ASSERT_EQ(RenderFrame(nullptr, nullptr, request.data()), resultOk);

    host::FrixRef painted(frixNew(&kBounds));
    ASSERT_EQ(ComposeLeaderFrame(painted.get(), PlanLeaderFrame(t, kSettings), kSettings), resultOk);
    EXPECT_TRUE(testing::SamePixels(destination.get(), painted.get()));
  }
  // Shows that the loop ran with no suite at all, not with a cache that merely missed.
  EXPECT_EQ(GetFrameCacheSuite(), nullptr);

  // A failing compositor answers the same as with a cache.
  penwork::testing::FailNextSupplier();
  auto request = testing::MakeFrameRequest({.time = 0, .timeScale = 30, .destination = destination.get()});
  EXPECT_EQ(RenderFrame(nullptr, nullptr, request.data()), resultDrawFailed);
  penwork::testing::ClearFaults();

  // The object was live throughout, so a call through the suite would have been counted here.
  EXPECT_EQ(unreachable.fetches, 0);
  EXPECT_EQ(unreachable.stores, 0);
}

}  // namespace
}  // namespace tallyreel
