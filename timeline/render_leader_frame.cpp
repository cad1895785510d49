#include "timeline/render_leader_frame.h"

#include <optional>

#include <boost/rational.hpp>

#include "entry/result_codes.h"
#include "host/media_time.h"
#include "host/pixels.h"
#include "host/suites.h"
#include "render/compose_leader_frame.h"
#include "timeline/frame_cache.h"
#include "timeline/frame_key.h"
#include "timeline/plan_leader_frame.h"

namespace tallyreel {
namespace {

namespace records = host::records;
using Seconds = boost::rational<std::int64_t>;

// The host's conversion throws for an instant whose ticks leave 64 bits, so
// such a time is refused before it is asked. 254016000000 = 2^12 x 62015625,
// so 2^63 ticks are exactly 2^51 / 62015625 seconds; ticks round toward
// negative infinity, hence the open upper and closed lower end.
const Seconds kTickRangeEnd(std::int64_t{1} << 51, 62015625);

bool FitsTicks(const Seconds& seconds) { return -kTickRangeEnd <= seconds && seconds < kTickRangeEnd; }

// The request's instant in seconds, or none when it cannot be formed.
std::optional<double> RequestSeconds(const void* request) {
  const std::int64_t scale = records::Read<records::FrameRequest::timeScale>(request);
  if (scale == 0) return std::nullopt;
  const Seconds seconds(std::int64_t{records::Read<records::FrameRequest::time>(request)}, scale);  // lowest terms, denominator > 0
  if (!FitsTicks(seconds)) return std::nullopt;
  const kelmediatypes::TickTime ticks = kelmediatypes::RatioTimeToTime(seconds);
  return static_cast<double>(ticks.GetTicks()) / static_cast<double>(kelmediatypes::TickTime::kTicksPerSecond);
}

}  // namespace

std::int32_t RenderLeaderFrame(const void* /*context*/, const void* request, const LeaderSettings* settings) {
  const Frix destination = records::Read<records::FrameRequest::destination>(request);
  if (records::Read<records::FrameRequest::pixels>(request) == nullptr || destination == nullptr) {
    return resultMissingTarget;
  }
  if (settings == nullptr) return resultNoSettings;
  const std::optional<double> t = RequestSeconds(request);
  if (!t) return resultBadTime;

  const LeaderFramePlan plan = PlanLeaderFrame(*t, *settings);
  const std::uint32_t aspect = frixGetPixelAspectRatio(destination);

  // A sweep follows the exact time, so its frames would never be asked for again.
  const FrixCacheSuite* cache = plan.showSweep ? nullptr : GetFrameCacheSuite();
  std::optional<LeaderFrameKey> key;
  if (cache != nullptr) {
    key = ComputeFrameKey(*settings, plan, destination, aspect);
    if (FetchCachedFrame(cache, *key, destination)) return resultOk;
  }

  const std::int32_t result = ComposeLeaderFrame(destination, plan, *settings);
  if (result == resultOk && key) StoreCachedFrame(cache, *key, destination);
  return result;
}

}  // namespace tallyreel
