#include "timeline/render_leader_frame.h"

#include <optional>

#include <boost/rational.hpp>

#include "base/result_codes.h"
#include "cache/fetch_or_make.h"
#include "cache/frame_cache.h"
#include "host/core.h"
#include "host/media_time.h"
#include "host/pixels.h"
#include "leader/leader_clock.h"
#include "render/compose_leader_frame.h"
#include "render/frame_geometry.h"
#include "timeline/frame_key.h"
#include "timeline/plan_leader_frame.h"

namespace tallyreel {
namespace {

using Seconds = boost::rational<std::int64_t>;

// The request's instant in seconds, or none when it cannot be formed.
std::optional<double> RequestSeconds(const LeaderFrameRequest& request) {
  const std::int64_t scale = request.timeScale;
  if (scale == 0) return std::nullopt;
  // Kept in lowest terms with a positive denominator.
  const Seconds seconds(std::int64_t{request.time}, scale);
  // Outside the clip every frame is the same black one, and far outside it the
  // ticks would leave 64 bits: there the plain quotient says enough. Both
  // terms fit 32 bits, so it is exact on either side of 0 and of the end.
  if (seconds < 0 || seconds >= kLeaderSeconds) return boost::rational_cast<double>(seconds);
  const kelmediatypes::TickTime ticks = kelmediatypes::RatioTimeToTime(seconds);
  return static_cast<double>(ticks.GetTicks()) / static_cast<double>(kelmediatypes::TickTime::kTicksPerSecond);
}

}  // namespace

std::int32_t RenderLeaderFrame(const LeaderFrameRequest& request) {
  const Frix destination = request.destination;
  const std::optional<double> t = RequestSeconds(request);
  if (!t) return resultBadTime;
  // A copy from the cache goes where painting would: a buffer that painting
  // refuses is refused before either.
  if (!MeasureDestination(destination)) return resultDrawFailed;

  const LeaderSettings& settings = request.settings;
  const LeaderFramePlan plan = PlanLeaderFrame(*t, settings);
  const std::uint32_t aspect = frixGetPixelAspectRatio(destination);

  // A sweep follows the exact time, so its frames would never be asked for again.
  const FrixCacheSuite* cache = plan.showSweep ? nullptr : GetFrameCacheSuite();
  std::optional<LeaderFrameKey> key;
  if (cache != nullptr) key = ComputeFrameKey(settings, plan, destination, aspect);

  std::int32_t result = resultOk;
  FetchOrMake(
      key, [&] { return FetchCachedFrame(cache, *key, destination); },
      [&] {
        result = ComposeLeaderFrame(destination, plan, settings);
        return result == resultOk;
      },
      [&](bool) { StoreCachedFrame(cache, *key, destination); });
  return result;
}

}  // namespace tallyreel
