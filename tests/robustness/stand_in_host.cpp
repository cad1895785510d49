#include "tests/robustness/stand_in_host.h"

#include "tessaly/cache/frame_cache_suites.h"

namespace tallyreel::testing {
namespace {

thread_local HostFaults threadFaults;
const FrixCacheSuite* hostCache = nullptr;
const FrixCreatorSuite* hostCreator = nullptr;

// What a cache that mixes up its entries hands back: a frame of another size
// for a frame, a block one byte short for a block.
Frix WrongSizeOf(Frix found) {
  if (frixGetRowbytes(found) == 0) return frixNewRaw(frixGetDataSize(found) > 1 ? frixGetDataSize(found) - 1 : 2);
  tsRect bounds{};
  frixGetBounds(found, &bounds);
  const tsRect other{0, 0, bounds.right - bounds.left == 1 ? 2 : 1, 1};
  return frixNew(&other);
}

// Forgetting is an eviction right after the store: the store succeeded, and
// the next fetch of the key finds nothing.
std::int32_t StoreFrame(const char* key, Frix frame) {
  return threadFaults.cacheForgets ? tessaly::kSuiteOk : hostCache->StoreFrame(key, frame);
}

std::int32_t FetchFrame(const char* key, Frix* inOut) {
  if (threadFaults.cacheMisses) return 0;
  const std::int32_t result = hostCache->FetchFrame(key, inOut);
  if (threadFaults.cacheWrongSize && inOut != nullptr && *inOut != nullptr) {
    const Frix found = *inOut;
    *inOut = WrongSizeOf(found);
    frixDispose(found);
  }
  return result;
}

std::int32_t CreateRawFrix(Frix* out, std::int32_t access, std::uint32_t pixelFormat, std::int32_t a, std::int32_t b,
                           std::int32_t c, std::int32_t d, std::uint32_t byteSize) {
  if (threadFaults.creatorFails) return tessaly::kSuiteOutOfMemory;
  return hostCreator->CreateRawFrix(out, access, pixelFormat, a, b, c, d,
                                    threadFaults.creatorShort && byteSize > 1 ? byteSize - 1 : byteSize);
}

constexpr FrixCacheSuite kFaultyCache{nullptr, nullptr, nullptr, nullptr, &StoreFrame, &FetchFrame};
constexpr FrixCreatorSuite kFaultyCreator{nullptr, nullptr, &CreateRawFrix};

}  // namespace

HostFaults& ThreadHostFaults() { return threadFaults; }

StandInHost::StandInHost(std::size_t cacheBudgetBytes)
    : cache_(cacheBudgetBytes), services_(&kFaultyCache, &kFaultyCreator) {
  hostCache = tessaly::FrameCacheSuiteFor(cache_);
  hostCreator = tessaly::FrixCreatorSuiteInstance();
}

StandInHost::~StandInHost() { tessaly::UnbindFrameCacheSuite(cache_); }

}  // namespace tallyreel::testing
