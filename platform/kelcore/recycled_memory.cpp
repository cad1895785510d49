#include "platform/kelcore/recycled_memory.h"

#include <new>

namespace kelcore::allocator {

RecycledMemory::RecycledMemory(std::size_t size) { Allocate(size); }

RecycledMemory::~RecycledMemory() = default;

void RecycledMemory::Allocate(std::size_t size) {
  if (size == 0 || (data_ && size <= size_)) return;
  // The old block is freed before the new one is requested, so the two never exist together, and a
  // failed allocation leaves null data and size 0.
  data_.reset();
  size_ = 0;
  data_.reset(new (std::nothrow) std::byte[size]);
  if (data_) size_ = size;
}

}  // namespace kelcore::allocator
