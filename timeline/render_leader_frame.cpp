#include "timeline/render_leader_frame.h"

#include <cstring>
#include <optional>

#include <boost/rational.hpp>

#include "entry/result_codes.h"
#include "host/core.h"
#include "host/media_time.h"
#include "host/pixels.h"
#include "host/suites.h"
#include "render/compose_leader_frame.h"
#include "render/frame_geometry.h"
#include "render/making_gate.h"
#include "timeline/frame_cache.h"
#include "timeline/frame_key.h"
#include "timeline/leader_clock.h"
#include "timeline/plan_leader_frame.h"

namespace tallyreel {
namespace {

namespace records = host::records;
using Seconds = boost::rational<std::int64_t>;

// The request's instant in seconds, or none when it cannot be formed.
std::optional<double> RequestSeconds(const void* request) {
  const std::int64_t scale = records::Read<records::FrameRequest::timeScale>(request);
  if (scale == 0) return std::nullopt;
  // Kept in lowest terms with a positive denominator.
  const Seconds seconds(std::int64_t{records::Read<records::FrameRequest::time>(request)}, scale);
  // Outside the clip every frame is the same black one, and far outside it the
  // ticks would leave 64 bits: there the plain quotient says enough. Both
  // terms fit 32 bits, so it is exact on either side of 0 and of the end.
  if (seconds < 0 || seconds >= kLeaderSeconds) return boost::rational_cast<double>(seconds);
  const kelmediatypes::TickTime ticks = kelmediatypes::RatioTimeToTime(seconds);
  return static_cast<double>(ticks.GetTicks()) / static_cast<double>(kelmediatypes::TickTime::kTicksPerSecond);
}

}  // namespace

std::int32_t RenderLeaderFrame(const void* /*context*/, const void* request, const void* settings) {
  const Frix destination = records::Read<records::FrameRequest::destination>(request);
  if (records::Read<records::FrameRequest::pixels>(request) == nullptr || destination == nullptr) {
    return resultMissingTarget;
  }
  if (settings == nullptr) return resultNoSettings;
  const std::optional<double> t = RequestSeconds(request);
  if (!t) return resultBadTime;
  // A copy from the cache goes where painting would: a buffer that painting
  // refuses is refused before either.
  if (!MeasureDestination(destination)) return resultDrawFailed;

  // One read of the host's bytes, which need not be aligned: the plan, the key
  // and the pixels then agree even if the dialog writes a colour meanwhile,
  // so a frame is never stored under the key of other colours.
  LeaderSettings snapshot;
  std::memcpy(&snapshot, settings, sizeof snapshot);

  const LeaderFramePlan plan = PlanLeaderFrame(*t, snapshot);
  const std::uint32_t aspect = frixGetPixelAspectRatio(destination);

  // A sweep follows the exact time, so its frames would never be asked for again.
  const FrixCacheSuite* cache = plan.showSweep ? nullptr : GetFrameCacheSuite();
  std::optional<LeaderFrameKey> key;
  if (cache != nullptr) {
    key = ComputeFrameKey(snapshot, plan, destination, aspect);
    if (FetchCachedFrame(cache, *key, destination)) return resultOk;
  }
  // Render threads ask for a held picture's frames side by side: one paints
  // it while the others wait, then copy what it stored instead of painting
  // the same frame again. Looked for again once the turn is ours, waited or
  // not, since another thread may have stored it just after our miss.
  MakingGate::Turn turn;
  if (key) {
    turn = TheMakingGate().Enter(*key);
    if (FetchCachedFrame(cache, *key, destination)) return resultOk;
    turn.MissedAfterWaiting();
  }

  const std::int32_t result = ComposeLeaderFrame(destination, plan, snapshot);
  if (result == resultOk && key) StoreCachedFrame(cache, *key, destination);
  return result;
}

}  // namespace tallyreel
