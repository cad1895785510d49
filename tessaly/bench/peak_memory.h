// The process's peak resident memory, from a mark onwards.
#ifndef TESSALY_BENCH_PEAK_MEMORY_H
#define TESSALY_BENCH_PEAK_MEMORY_H

#include <cstdint>
#include <optional>

namespace tessaly {

// Starts the peak afresh from what is resident now; false where the system
// cannot, and the peak then counts from the start of the process.
bool ResetPeakMemory();
// Nothing where the system does not tell.
std::optional<std::uint64_t> PeakMemoryBytes();

}  // namespace tessaly

#endif
