// The host's frame cache and buffer creator as a test sees them, handed out
// by a test broker. The suites' C functions reach the one TestHost below.
#ifndef TESTS_RENDER_TEST_HOST_H
#define TESTS_RENDER_TEST_HOST_H

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "host/pixels.h"

namespace tallyreel::testing {

struct TestHost {
  // Frame cache: keeps a reference of its own to whatever is stored.
  std::map<std::string, host::FrixRef> cached;
  std::vector<std::string> keysStored;
  int fetches = 0;

  // Buffer creator: non-zero createAnswer refuses with that code; createShort
  // hands out blocks one byte short of what was asked.
  std::int32_t createAnswer = 0;
  bool createShort = false;
  std::vector<Frix> created;

  std::mutex lock;  // the suites may be called from several threads

  void Reset();
};

TestHost& TheTestHost();

struct OfferedSuites {
  bool frameCache = true;
  bool creator = true;
};

// Registers, once per process, a broker that offers these suites and refuses
// the others; later calls change nothing.
void InstallTestBroker(OfferedSuites offered);

}  // namespace tallyreel::testing

#endif
