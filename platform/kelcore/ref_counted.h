// Counted toolkit objects: AddRef/Release, held through boost::intrusive_ptr.
#ifndef KELCORE_REF_COUNTED_H
#define KELCORE_REF_COUNTED_H

#include <atomic>

namespace kelcore::utility {

class RefCountedInterface {
 public:
  virtual void AddRef() const = 0;
  virtual void Release() const = 0;

 protected:
  virtual ~RefCountedInterface() = default;
};

// The usual implementation: starts with no reference; the first handle takes one.
template <class Interface>
class RefCounted : public Interface {
 public:
  void AddRef() const override { count_.fetch_add(1, std::memory_order_relaxed); }
  void Release() const override {
    if (count_.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
  }

 private:
  mutable std::atomic<int> count_{0};
};

inline void intrusive_ptr_add_ref(const RefCountedInterface* object) { object->AddRef(); }
inline void intrusive_ptr_release(const RefCountedInterface* object) { object->Release(); }

}  // namespace kelcore::utility

#endif
