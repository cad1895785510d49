// The objects' side of penwork_testing.h.
#ifndef PENWORK_TESTING_HOOKS_H
#define PENWORK_TESTING_HOOKS_H

namespace penwork::internal {

// A member of every penwork object, so that the census follows construction and destruction.
class LiveObject {
 public:
  LiveObject() noexcept;
  LiveObject(const LiveObject&) noexcept;
  LiveObject& operator=(const LiveObject&) noexcept = default;
  ~LiveObject();
};

// Each reports whether its fault was armed on this thread, and disarms it.
bool TakeSupplierFault() noexcept;
bool TakeSurfaceFault() noexcept;

}  // namespace penwork::internal

#endif
