// The host's frame cache: finished frames kept under their identity key.
#ifndef CACHE_FRAME_CACHE_H
#define CACHE_FRAME_CACHE_H

#include "cache/cache_key.h"
#include "host/pixels.h"
#include "host/suites.h"

namespace tallyreel {

// The process-wide cache suite, shared by frames and image masks; none while
// the host has not provided it (the next call asks again).
const FrixCacheSuite* GetFrameCacheSuite();

// Copies the frame cached under key into destination. False on a miss,
// without a suite, or when the cache hands back a buffer that does not fit
// destination; destination is then left untouched.
bool FetchCachedFrame(const FrixCacheSuite* suite, const LeaderFrameKey& key, Frix destination);

// Hands the painted frame to the cache, which keeps its own copy or
// reference; without a suite nothing happens.
void StoreCachedFrame(const FrixCacheSuite* suite, const LeaderFrameKey& key, Frix frame);

}  // namespace tallyreel

#endif
