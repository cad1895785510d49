/*
 * Stands in for the host's suites: a broker answers requests by name and version with static
 * function tables. The cache table's functions carry no object, so they find the current
 * TestFrameCache through a file-level pointer that its constructor sets and its destructor clears.
 * Stores keep copies and fetches hand out references, with both recorded for the tests to inspect.
 */
#include "tests/timeline/test_frame_cache.h"

#include <algorithm>
#include <cstring>

namespace tallyreel::testing {
namespace {

// Holds one object at a time: a second would replace the first, and destroying either clears the
// pointer.
TestFrameCache* liveCache = nullptr;
int brokerCalls = 0;
bool cacheWithheld = false;

// The copy has its own pixels, so later drawing in the caller's buffer cannot alter the entry.
host::FrixRef CopyOf(Frix frame) {
  tsRect bounds;
  frixGetBounds(frame, &bounds);
  host::FrixRef copy(frixNew(&bounds));
  frixStraightCopy(frame, copy.get());
  frixSetPixelAspectRatio(copy.get(), frixGetPixelAspectRatio(frame));
  return copy;
}

}  // namespace

// Declared outside the unnamed namespace so that it is the struct the header befriends, which
// gives it access to entries_.
struct CacheFunctions {
  static std::int32_t Store(const char* key, Frix frame) {
    if (liveCache == nullptr) return 0;
    ++liveCache->stores;
    // A raw block reports zero rowbytes, which separates masks from frames.
    if (frixGetRowbytes(frame) != 0) ++liveCache->frameStores;
    liveCache->keysStored.emplace_back(key);
    liveCache->entries_[key] = CopyOf(frame);
    return 0;
  }

  // A miss also returns 0 and leaves the caller's pointer as it was, so the result code does not
  // tell hit from miss.
  static std::int32_t Fetch(const char* key, Frix* inOut) {
    if (liveCache == nullptr) return 0;
    ++liveCache->fetches;
    liveCache->keysFetched.emplace_back(key);
    const auto found = liveCache->entries_.find(key);
    if (found == liveCache->entries_.end()) return 0;
    // The entry keeps its own reference; this extra one belongs to the caller, who must dispose of
    // it.
    frixRetain(found->second.get());
    *inOut = found->second.get();
    liveCache->handedOut.push_back(*inOut);
    return 0;
  }
};

namespace {

const FrixCacheSuite kSuite = {
    .unused1 = nullptr,
    .unused2 = nullptr,
    .unused3 = nullptr,
    .unused4 = nullptr,
    .StoreFrame = &CacheFunctions::Store,
    .FetchFrame = &CacheFunctions::Fetch,
};

// Refuses other access values or formats with -1; the four unnamed arguments are ignored. On
// success the caller owns the new block.
std::int32_t CreateRawFrix(Frix* out, std::int32_t access, std::uint32_t pixelFormat, std::int32_t, std::int32_t,
                           std::int32_t, std::int32_t, std::uint32_t byteSize) {
  if (out == nullptr || access != 2 || pixelFormat != kFrixRawPixelFormat) return -1;
  *out = frixNewRaw(byteSize);
  return *out != nullptr ? 0 : -1;
}

const FrixCreatorSuite kCreator = {
    .unused1 = nullptr,
    .unused2 = nullptr,
    .CreateRawFrix = &CreateRawFrix,
};

std::int32_t AcquireSuite(const char* name, std::int32_t version, const void** out) {
  // Counted before any matching, so refused requests are included. A withheld cache suite falls
  // through to -1, while the creator is still answered.
  ++brokerCalls;
  if (std::strcmp(name, kFrixCacheSuiteName) == 0 && version == kFrixCacheSuiteVersion && !cacheWithheld) {
    *out = &kSuite;
    return 0;
  }
  if (std::strcmp(name, kFrixCreatorSuiteName) == 0 && version == kFrixCreatorSuiteVersion) {
    *out = &kCreator;
    return 0;
  }
  return -1;
}

const SuiteBroker kBroker = {.acquireSuite = &AcquireSuite};

}  // namespace

TestFrameCache::TestFrameCache() { liveCache = this; }

TestFrameCache::~TestFrameCache() { liveCache = nullptr; }

int TestFrameCache::Count(const std::vector<std::string>& keys, const std::string& key) {
  return static_cast<int>(std::count(keys.begin(), keys.end(), key));
}

void TestFrameCache::Seed(const std::string& key, Frix frame) { entries_[key] = CopyOf(frame); }

const FrixCacheSuite* TestFrameCacheSuite() { return &kSuite; }

const SuiteBroker* TestSuiteBroker() { return &kBroker; }

void WithholdCacheSuite() { cacheWithheld = true; }

int TestSuiteBrokerCalls() { return brokerCalls; }

}  // namespace tallyreel::testing
