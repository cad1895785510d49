// Windows says which CPUs a process may use in its affinity mask (start
// /affinity, a job object); a process in one processor group sees that
// group's CPUs only.
#include <windows.h>

#include <algorithm>
#include <bitset>
#include <thread>

#include "tessaly/pipeline/usable_cpus.h"

namespace tessaly {

unsigned UsableCpus() {
  DWORD_PTR process = 0, system = 0;
  if (GetProcessAffinityMask(GetCurrentProcess(), &process, &system) == 0 || process == 0)
    return std::max(1u, std::thread::hardware_concurrency());
  return static_cast<unsigned>(std::bitset<sizeof process * 8>(process).count());
}

}  // namespace tessaly
