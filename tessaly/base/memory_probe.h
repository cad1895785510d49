// Whether a failure was memory running out: libraries that cannot allocate
// often say no more than that something failed.
#ifndef TESSALY_BASE_MEMORY_PROBE_H
#define TESSALY_BASE_MEMORY_PROBE_H

#include <cstddef>

namespace tessaly {

// True when so many bytes cannot be reserved now. They are reserved only,
// never touched, so asking costs no memory.
bool MemoryIsShort(std::size_t bytes);

}  // namespace tessaly

#endif
