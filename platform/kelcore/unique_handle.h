// One owner for every C handle: released exactly once, on every path out.
#ifndef KELCORE_UNIQUE_HANDLE_H
#define KELCORE_UNIQUE_HANDLE_H

#include <type_traits>
#include <utility>

namespace kelcore::utility {

template <class Handle, auto Release, Handle Empty = Handle{}>
class UniqueHandle {
 public:
  UniqueHandle() = default;
  explicit UniqueHandle(Handle handle) : handle_(handle) {}
  UniqueHandle(UniqueHandle&& other) noexcept : handle_(std::exchange(other.handle_, Empty)) {}
  UniqueHandle& operator=(UniqueHandle&& other) noexcept {
    if (this != &other) reset(std::exchange(other.handle_, Empty));
    return *this;
  }
  UniqueHandle(const UniqueHandle&) = delete;
  UniqueHandle& operator=(const UniqueHandle&) = delete;
  ~UniqueHandle() { reset(); }

  Handle get() const { return handle_; }
  // For handles that are pointers to a C library's structs, whose fields callers set.
  Handle operator->() const
    requires std::is_pointer_v<Handle>
  {
    return handle_;
  }
  explicit operator bool() const { return handle_ != Empty; }
  Handle release() { return std::exchange(handle_, Empty); }
  void reset(Handle handle = Empty) {
    Handle old = std::exchange(handle_, handle);
    if (old != Empty) Release(old);
  }
  // For out parameters: releases what is held and hands out the slot.
  Handle* out() {
    reset();
    return &handle_;
  }

 private:
  Handle handle_ = Empty;
};

}  // namespace kelcore::utility

#endif
