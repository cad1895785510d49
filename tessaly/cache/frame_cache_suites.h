// The frame cache and buffer creator as the C suites the module acquires.
#ifndef TESSALY_CACHE_FRAME_CACHE_SUITES_H
#define TESSALY_CACHE_FRAME_CACHE_SUITES_H

#include <cstdint>
#include <string>

#include "platform/tessaly_sdk/suites.h"
#include "tessaly/cache/frame_cache.h"

namespace tessaly {

// What the suite functions answer.
enum SuiteResult : std::int32_t {
  kSuiteOk = 0,
  kSuiteBadArgument = 1,  // a null key, buffer or out slot
  kSuiteUnsupported = 2,  // an access or pixel format the creator does not make
  kSuiteOutOfMemory = 3,  // no buffer could be made
  kSuiteNoCache = 4,      // no cache is bound to the suite
};

// The suite functions take no user argument, so they serve one cache per
// process: this makes the given cache the current one (replacing any other)
// and hands out the suite. The cache must outlive every call through the
// suite; unbind it before it is destroyed.
const FrixCacheSuite* FrameCacheSuiteFor(FrameCache& cache);
// Unbinds the cache if it is the current one; the suite then answers kSuiteNoCache.
void UnbindFrameCacheSuite(FrameCache& cache);

// What the calls this thread made through the cache suite did, since it
// last asked: the host's view of what one frame request cost.
struct CacheCallTrace {
  std::uint32_t frameHits = 0;    // a frame buffer fetched
  std::uint32_t frameStores = 0;  // a frame buffer stored
  std::uint32_t blockStores = 0;  // a raw block (a mask) stored
  // The key of the last frame buffer fetched or stored, empty when none was:
  // two frames drawn under one key are the same picture.
  std::string frameKey;
};
CacheCallTrace TakeCacheCallTrace();

// Makes raw blocks (access 2, kFrixRawPixelFormat) and nothing else.
const FrixCreatorSuite* FrixCreatorSuiteInstance();

}  // namespace tessaly

#endif
