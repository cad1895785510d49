// A block of memory that is reused while it is large enough and replaced
// only when a larger one is asked for.
#ifndef KELCORE_RECYCLED_MEMORY_H
#define KELCORE_RECYCLED_MEMORY_H

#include <cstddef>
#include <memory>

#include "platform/kelcore/export.h"

namespace kelcore::allocator {

class KELCORE_API RecycledMemory {
 public:
  explicit RecycledMemory(std::size_t size);
  RecycledMemory(const RecycledMemory&) = delete;
  RecycledMemory& operator=(const RecycledMemory&) = delete;
  ~RecycledMemory();

  std::size_t Size() const { return size_; }
  void* Data() const { return data_.get(); }
  // Afterwards the block holds at least size bytes, or, when memory runs out,
  // nothing at all; the old contents need not survive.
  void Allocate(std::size_t size);

 private:
  std::unique_ptr<std::byte[]> data_;
  std::size_t size_ = 0;
};

}  // namespace kelcore::allocator

#endif
