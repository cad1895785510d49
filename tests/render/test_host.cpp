/*
 * Plays the host for the render tests, offering a frame cache and a maker of raw buffers. Code
 * under test reaches both suites through the registered broker, and their functions work on the
 * one TestHost under its lock. Tests plant frames and failures there and read back what was
 * stored, fetched and made.
 */
#include "tests/render/test_host.h"

#include <cstring>

#include "base/suite_registry.h"
#include "host/suites.h"

namespace tallyreel::testing {
namespace {

constexpr std::int32_t kRefused = 0x52454655;  // "REFU"
constexpr std::int32_t kBadArguments = 0x41524753;  // "ARGS"

std::int32_t StoreFrame(const char* key, Frix frame) {
  TestHost& host = TheTestHost();
  std::lock_guard hold(host.lock);
  // The cache takes a reference of its own, so the caller still has to drop the one it holds.
  frixRetain(frame);
  host.cached[key] = host::FrixRef(frame);
  host.keysStored.emplace_back(key);
  return 0;
}

std::int32_t FetchFrame(const char* key, Frix* inOut) {
  TestHost& host = TheTestHost();
  std::lock_guard hold(host.lock);
  ++host.fetches;
  const auto found = host.cached.find(key);
  // A miss also answers 0 and leaves the caller's pointer as it was, so only the pointer tells a
  // miss from a hit.
  if (found == host.cached.end()) return 0;
  frixRetain(found->second.get());
  *inOut = found->second.get();
  return 0;
}

std::int32_t CreateRawFrix(Frix* out, std::int32_t access, std::uint32_t pixelFormat, std::int32_t a, std::int32_t b,
                           std::int32_t c, std::int32_t d, std::uint32_t byteSize) {
  TestHost& host = TheTestHost();
  std::lock_guard hold(host.lock);
  if (host.createAnswer != 0) return host.createAnswer;
  if (out == nullptr || *out != nullptr || access != 2 || pixelFormat != kFrixRawPixelFormat || a != 1 || b != 1 ||
      c != 1 || d != 1) {
    return kBadArguments;
  }
  *out = frixNewRaw(host.createShort ? byteSize - 1 : byteSize);
  // Recorded without a reference, so an entry may be used only while something else keeps the
  // buffer alive.
  host.created.push_back(*out);
  return 0;
}

const FrixCacheSuite cacheSuite = {nullptr, nullptr, nullptr, nullptr, &StoreFrame, &FetchFrame};
const FrixCreatorSuite creatorSuite = {nullptr, nullptr, &CreateRawFrix};
OfferedSuites offeredSuites;

std::int32_t AcquireSuite(const char* name, std::int32_t version, const void** out) {
  if (offeredSuites.frameCache && std::strcmp(name, kFrixCacheSuiteName) == 0 && version == kFrixCacheSuiteVersion) {
    *out = &cacheSuite;
    return 0;
  }
  if (offeredSuites.creator && std::strcmp(name, kFrixCreatorSuiteName) == 0 &&
      version == kFrixCreatorSuiteVersion) {
    *out = &creatorSuite;
    return 0;
  }
  return kRefused;
}

const SuiteBroker broker = {&AcquireSuite};

}  // namespace

void TestHost::Reset() {
  std::lock_guard hold(lock);
  cached.clear();
  keysStored.clear();
  fetches = 0;
  createAnswer = 0;
  createShort = false;
  created.clear();
}

TestHost& TheTestHost() {
  static TestHost host;
  return host;
}

void InstallTestBroker(OfferedSuites offered) {
  static std::once_flag once;
  // Only the first call in a process counts; suites offered by later calls are ignored.
  std::call_once(once, [offered] {
    offeredSuites = offered;
    TheSuiteRegistry().registerSuiteBroker(&broker);
  });
}

}  // namespace tallyreel::testing
