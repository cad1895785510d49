/*
 * Puts one FrameCache behind a table of plain C functions, which find it through a process-wide
 * atomic pointer. Binding or unbinding on one thread reaches the calls of the others through that
 * pointer, while each thread tallies its own calls, so a trace must be taken on the thread that
 * made them. The creator suite shares none of this state.
 */
#include "tessaly/cache/frame_cache_suites.h"

#include <atomic>
#include <utility>

namespace tessaly {
namespace {

constexpr std::int32_t kRawAccess = 2;

std::atomic<FrameCache*> currentCache{nullptr};
thread_local CacheCallTrace callTrace;

bool IsRawBlock(Frix frix) { return frixGetRowbytes(frix) == 0; }

std::int32_t StoreFrame(const char* key, Frix frame) {
  FrameCache* cache = currentCache.load(std::memory_order_acquire);
  if (!cache) return kSuiteNoCache;
  if (!key || !frame) return kSuiteBadArgument;
  // The tally is made before the store is tried, so a store that runs out of memory is counted
  // too.
  if (IsRawBlock(frame)) {
    ++callTrace.blockStores;
  } else {
    ++callTrace.frameStores;
    callTrace.frameKey = KeyText(key);
  }
  return cache->Store(key, frame) ? kSuiteOk : kSuiteOutOfMemory;
}

std::int32_t FetchFrame(const char* key, Frix* inOutFrame) {
  if (!key || !inOutFrame) return kSuiteBadArgument;
  *inOutFrame = nullptr;
  FrameCache* cache = currentCache.load(std::memory_order_acquire);
  if (!cache) return kSuiteNoCache;
  *inOutFrame = cache->Fetch(key);
  if (*inOutFrame && !IsRawBlock(*inOutFrame)) {
    ++callTrace.frameHits;
    callTrace.frameKey = KeyText(key);
  }
  // A miss also answers kSuiteOk, with a null slot, so the caller must test the slot rather than
  // the result.
  return kSuiteOk;
}

// The four integers after the format describe a layout that raw blocks do not have.
std::int32_t CreateRawFrix(Frix* out, std::int32_t access, std::uint32_t pixelFormat, std::int32_t, std::int32_t,
                           std::int32_t, std::int32_t, std::uint32_t byteSize) {
  if (!out) return kSuiteBadArgument;
  *out = nullptr;
  if (access != kRawAccess || pixelFormat != kFrixRawPixelFormat) return kSuiteUnsupported;
  *out = frixNewRaw(byteSize);
  return *out ? kSuiteOk : kSuiteOutOfMemory;
}

constexpr FrixCacheSuite kCacheSuite{nullptr, nullptr, nullptr, nullptr, &StoreFrame, &FetchFrame};
constexpr FrixCreatorSuite kCreatorSuite{nullptr, nullptr, &CreateRawFrix};

}  // namespace

const FrixCacheSuite* FrameCacheSuiteFor(FrameCache& cache) {
  currentCache.store(&cache, std::memory_order_release);
  return &kCacheSuite;
}

void UnbindFrameCacheSuite(FrameCache& cache) {
  FrameCache* expected = &cache;
  // The exchange succeeds only while this cache is the current one, so unbinding an old cache
  // leaves a newer one bound.
  currentCache.compare_exchange_strong(expected, nullptr, std::memory_order_acq_rel);
}

CacheCallTrace TakeCacheCallTrace() { return std::exchange(callTrace, CacheCallTrace{}); }

const FrixCreatorSuite* FrixCreatorSuiteInstance() { return &kCreatorSuite; }

}  // namespace tessaly
