// The process-wide table of host suites: each (name, version) pair is asked
// of the host's broker once per process, from any thread.
#ifndef BASE_SUITE_REGISTRY_H
#define BASE_SUITE_REGISTRY_H

#include <atomic>
#include <cstdint>
#include <map>
#include <utility>

#include "host/core.h"
#include "host/suites.h"

namespace tallyreel {

class SuiteRegistry {
 public:
  // "!Acq": no broker has been recorded yet.
  static constexpr std::int32_t kNoBroker = 0x21416371;

  SuiteRegistry();
  SuiteRegistry(const SuiteRegistry&) = delete;
  SuiteRegistry& operator=(const SuiteRegistry&) = delete;

  // The first non-null broker sticks; later ones are ignored.
  void registerSuiteBroker(const SuiteBroker* broker);
  // name is keyed by its address: pass the same constant text for one suite.
  std::int32_t acquire(const char* name, std::int32_t version, const void** out);

 private:
  // The name's address as a number, so that any two addresses order totally.
  using Key = std::pair<std::uintptr_t, std::int32_t>;

  host::RecursiveMutex lock_;
  std::atomic<const SuiteBroker*> broker_{nullptr};
  std::map<Key, const void*> table_;
};

// The one registry of the module, made at load time.
SuiteRegistry& TheSuiteRegistry();

// A process-wide suite pointer: filled on first use, published atomically,
// tried again while the host has not provided the suite.
template <class Suite>
class SuiteSlot {
 public:
  constexpr SuiteSlot(const char* name, std::int32_t version) : name_(name), version_(version) {}

  const Suite* Fetch(SuiteRegistry& registry = TheSuiteRegistry()) {
    if (const Suite* suite = slot_.load(std::memory_order_acquire)) return suite;
    const void* local = nullptr;
    const Suite* found = registry.acquire(name_, version_, &local) == 0 ? static_cast<const Suite*>(local) : nullptr;
    slot_.exchange(found, std::memory_order_acq_rel);
    return found;
  }

 private:
  const char* name_;
  std::int32_t version_;
  std::atomic<const Suite*> slot_{nullptr};
};

}  // namespace tallyreel

#endif
