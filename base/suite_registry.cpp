#include "base/suite_registry.h"

namespace tallyreel {

SuiteRegistry::SuiteRegistry() : lock_(nullptr) {}

void SuiteRegistry::registerSuiteBroker(const SuiteBroker* broker) {
  host::ScopedLock hold(lock_);
  if (broker_.load() == nullptr) broker_.store(broker);
}

std::int32_t SuiteRegistry::acquire(const char* name, std::int32_t version, const void** out) {
  const SuiteBroker* broker = broker_.load();
  if (broker == nullptr) return kNoBroker;

  host::ScopedLock hold(lock_);
  const Key key{reinterpret_cast<std::uintptr_t>(name), version};
  if (auto found = table_.find(key); found != table_.end()) {
    *out = found->second;
    return 0;
  }
  // Held across the host call: the lock is recursive, so the host may call
  // back into acquire on this thread; other threads wait and are then
  // answered from the table. A refusal is kept as null and never asked again.
  const std::int32_t result = broker->acquireSuite(name, version, out);
  table_.emplace(key, *out);
  return result;
}

namespace {
// Made when the module is loaded, before the host can call any selector.
SuiteRegistry moduleSuiteRegistry;
}  // namespace

SuiteRegistry& TheSuiteRegistry() { return moduleSuiteRegistry; }

}  // namespace tallyreel
