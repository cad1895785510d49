#include "tessaly/base/memory_probe.h"

#include <cstdlib>

namespace tessaly {

bool MemoryIsShort(std::size_t bytes) {
  // volatile, so that the compiler cannot leave out an allocation it sees freed unused.
  void* volatile probe = std::malloc(bytes);
  const bool short_ = probe == nullptr;
  std::free(probe);
  return short_;
}

}  // namespace tessaly
