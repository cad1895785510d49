// A frame cache suite for tests, and a broker that hands it out together with
// a buffer creator suite. The cache suite's C functions reach whichever
// TestFrameCache is alive; with none they miss and keep nothing.
#ifndef TESTS_TIMELINE_TEST_FRAME_CACHE_H
#define TESTS_TIMELINE_TEST_FRAME_CACHE_H

#include <map>
#include <string>
#include <vector>

#include "host/pixels.h"
#include "host/suites.h"

namespace tallyreel::testing {

class TestFrameCache {
 public:
  TestFrameCache();
  TestFrameCache(const TestFrameCache&) = delete;
  TestFrameCache& operator=(const TestFrameCache&) = delete;
  ~TestFrameCache();

  // Keeps a copy of frame under key, as a store does, without counting it.
  void Seed(const std::string& key, Frix frame);
  bool Holds(const std::string& key) const { return entries_.count(key) != 0; }

  int stores = 0;
  int frameStores = 0;  // stores of buffers with rows, not of raw blocks (image masks)
  int fetches = 0;
  std::vector<std::string> keysStored;
  std::vector<std::string> keysFetched;
  std::vector<Frix> handedOut;  // every buffer a fetch gave away

  static int Count(const std::vector<std::string>& keys, const std::string& key);

 private:
  friend struct CacheFunctions;
  std::map<std::string, host::FrixRef> entries_;
};

// The suite as the host would hand it out; its slots reach the live cache.
const FrixCacheSuite* TestFrameCacheSuite();

// Answers the frame cache suite (unless withheld before the first request for
// it) and a creator of raw blocks; refuses every other. Counts its calls.
const SuiteBroker* TestSuiteBroker();
void WithholdCacheSuite();
int TestSuiteBrokerCalls();

}  // namespace tallyreel::testing

#endif
