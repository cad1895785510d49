/*
 * Replaces the global allocation operators with ones built on malloc and free, and routes each new
 * through Allocate, which consults a countdown that FailingNew sets for the current thread alone.
 */
#include "tests/robustness/failing_new.h"

#include <cstdlib>
#include <new>

namespace tallyreel::testing {
namespace {

// Negative: no hook on this thread.
thread_local long allocationsLeft = -1;
thread_local bool refused = false;

void* Allocate(std::size_t size) {
  // The countdown stays at zero, so refusals go on until the hook ends: with 2, two allocations
  // succeed and the third and later ones throw.
  if (allocationsLeft == 0) {
    refused = true;
    throw std::bad_alloc();
  }
  if (allocationsLeft > 0) --allocationsLeft;
  // malloc may answer null for zero bytes, which would look like exhaustion.
  if (void* p = std::malloc(size != 0 ? size : 1)) return p;
  throw std::bad_alloc();
}

}  // namespace

FailingNew::FailingNew(long succeedFirst) {
  allocationsLeft = succeedFirst;
  refused = false;
}

FailingNew::~FailingNew() { allocationsLeft = -1; }

bool FailingNew::Failed() const { return refused; }

}  // namespace tallyreel::testing

void* operator new(std::size_t size) { return tallyreel::testing::Allocate(size); }
void* operator new[](std::size_t size) { return tallyreel::testing::Allocate(size); }
// Counts like the throwing form, but reports refusal as null.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return tallyreel::testing::Allocate(size);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
