// The stand-in host's frame cache and buffer creator behind its broker, with
// faults a test or fuzzer can inject into the suites' answers. Suites are
// acquired once per process, so one StandInHost serves the whole process; the
// faults are per thread and apply to calls made on the thread that set them.
#ifndef TESTS_ROBUSTNESS_STAND_IN_HOST_H
#define TESTS_ROBUSTNESS_STAND_IN_HOST_H

#include <cstddef>

#include "tessaly/cache/frame_cache.h"
#include "tessaly/host_services/host_services.h"

namespace tallyreel::testing {

struct HostFaults {
  bool creatorFails = false;    // CreateRawFrix refuses
  bool creatorShort = false;    // CreateRawFrix makes a block one byte short
  bool cacheMisses = false;     // FetchFrame finds nothing
  bool cacheWrongSize = false;  // FetchFrame hands back a buffer of another size
  bool cacheForgets = false;    // what is stored is evicted before the next fetch
};

// The calling thread's faults; all off until set.
HostFaults& ThreadHostFaults();

class StandInHost {
 public:
  explicit StandInHost(std::size_t cacheBudgetBytes);
  ~StandInHost();
  StandInHost(const StandInHost&) = delete;
  StandInHost& operator=(const StandInHost&) = delete;

  // The EntryContext that leads the module to this host's broker.
  void* context() { return services_.context(); }
  tessaly::FrameCache& cache() { return cache_; }

 private:
  tessaly::FrameCache cache_;
  tessaly::HostServices services_;
};

}  // namespace tallyreel::testing

#endif
