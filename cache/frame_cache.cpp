#include "cache/frame_cache.h"

#include "base/suite_registry.h"

namespace tallyreel {
namespace {

bool SameSize(Frix a, Frix b) {
  tsRect ra{}, rb{};
  frixGetBounds(a, &ra);
  frixGetBounds(b, &rb);
  return std::int64_t{ra.right} - ra.left == std::int64_t{rb.right} - rb.left &&
         std::int64_t{ra.bottom} - ra.top == std::int64_t{rb.bottom} - rb.top;
}

// A cached frame is copied row by row: it needs the destination's size and
// rows at least a row of pixels wide.
bool FitsDestination(Frix cached, Frix destination) {
  tsRect bounds{};
  frixGetBounds(cached, &bounds);
  return SameSize(cached, destination) && frixGetRowbytes(cached) >= 4 * (std::int64_t{bounds.right} - bounds.left);
}

constinit SuiteSlot<FrixCacheSuite> frameCacheSuite{kFrixCacheSuiteName, kFrixCacheSuiteVersion};

}  // namespace

const FrixCacheSuite* GetFrameCacheSuite() { return frameCacheSuite.Fetch(); }

bool FetchCachedFrame(const FrixCacheSuite* suite, const LeaderFrameKey& key, Frix destination) {
  if (suite == nullptr) return false;
  host::FrixRef cached;
  suite->FetchFrame(key.text, cached.out());
  // A buffer of another size would leave the destination unpainted: a miss.
  if (!cached || !FitsDestination(cached.get(), destination)) return false;
  frixStraightCopy(cached.get(), destination);
  return true;
}

void StoreCachedFrame(const FrixCacheSuite* suite, const LeaderFrameKey& key, Frix frame) {
  if (suite != nullptr) suite->StoreFrame(key.text, frame);
}

}  // namespace tallyreel
