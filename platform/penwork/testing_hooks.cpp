/*
 * Keeps a process-wide tally of live objects and two one-shot fault flags for each thread.
 * Constructing or copying a LiveObject raises the tally and destroying it lowers it; a flag once
 * armed stays set until the matching Take call reads and clears it.
 */
#include "platform/penwork/testing_hooks.h"

#include <atomic>
#include <utility>

#include "platform/penwork/penwork_testing.h"

namespace penwork {
namespace {

std::atomic<long> liveObjects{0};
thread_local bool supplierFault = false;
thread_local bool surfaceFault = false;

}  // namespace

namespace internal {

LiveObject::LiveObject() noexcept { liveObjects.fetch_add(1, std::memory_order_relaxed); }
// An implicit copy would go uncounted while its destructor still subtracted.
LiveObject::LiveObject(const LiveObject&) noexcept { liveObjects.fetch_add(1, std::memory_order_relaxed); }
LiveObject::~LiveObject() { liveObjects.fetch_sub(1, std::memory_order_relaxed); }

bool TakeSupplierFault() noexcept { return std::exchange(supplierFault, false); }
bool TakeSurfaceFault() noexcept { return std::exchange(surfaceFault, false); }

}  // namespace internal

namespace testing {

void FailNextSupplier() { supplierFault = true; }
void FailNextSurface() { surfaceFault = true; }
void ClearFaults() { supplierFault = surfaceFault = false; }
long LiveObjectCount() { return liveObjects.load(std::memory_order_relaxed); }

}  // namespace testing
}  // namespace penwork
