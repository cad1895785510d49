/*
 * Copies frames between the host's frame cache and the destination, treating an absent suite as an
 * empty cache: fetches miss and stores do nothing.
 */
#include "timeline/frame_cache.h"

#include "entry/suite_registry.h"

namespace tallyreel {
namespace {

constinit SuiteSlot<FrixCacheSuite> frameCacheSuite{kFrixCacheSuiteName, kFrixCacheSuiteVersion};

}  // namespace

const FrixCacheSuite* GetFrameCacheSuite() { return frameCacheSuite.Fetch(); }

bool FetchCachedFrame(const FrixCacheSuite* suite, const LeaderFrameKey& key, Frix destination) {
  if (suite == nullptr) return false;
  host::FrixRef cached;
  suite->FetchFrame(key.text, cached.out());
  // A miss shows only as an empty reference, and destination is then left untouched.
  if (!cached) return false;
  frixStraightCopy(cached.get(), destination);
  return true;
}

void StoreCachedFrame(const FrixCacheSuite* suite, const LeaderFrameKey& key, Frix frame) {
  if (suite != nullptr) suite->StoreFrame(key.text, frame);
}

}  // namespace tallyreel
