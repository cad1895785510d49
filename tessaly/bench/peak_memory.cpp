/*
 * Resets and reads the kernel's own peak counter through /proc on Linux; elsewhere both functions
 * report that they cannot.
 */
#include "tessaly/bench/peak_memory.h"

#include <fstream>
#include <string>

namespace tessaly {

bool ResetPeakMemory() {
#if defined(__linux__)
  std::ofstream refs("/proc/self/clear_refs");
  refs << "5";  // resets the peak resident set size to the current one
  // Sends the buffered text now, so that a refused write shows in the stream's state before it is
  // returned.
  refs.flush();
  return static_cast<bool>(refs);
#else
  return false;
#endif
}

std::optional<std::uint64_t> PeakMemoryBytes() {
#if defined(__linux__)
  std::ifstream status("/proc/self/status");
  std::string word;
  while (status >> word) {
    if (word != "VmHWM:") continue;
    std::uint64_t kilobytes = 0;
    // The kernel gives this figure in kB, units of 1024 bytes.
    if (status >> kilobytes) return kilobytes * 1024;
    break;
  }
#endif
  return std::nullopt;
}

}  // namespace tessaly
