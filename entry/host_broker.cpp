/*
 * Follows the host's tables from a call's context to its suite broker and hands the result to the
 * registry; each pointer is tested before anything is read through it.
 */
#include "entry/host_broker.h"

#include "base/suite_registry.h"

namespace tallyreel {

namespace records = host::records;

const SuiteBroker* FindSuiteBroker(const void* context) {
  if (context == nullptr) return nullptr;
  const void* services = records::Read<records::EntryContext::services>(context);
  if (services == nullptr) return nullptr;
  const void* utilities = records::Read<records::HostServiceTable::utilities>(services);
  if (utilities == nullptr) return nullptr;
  const records::GetSuiteBrokerFn getSuiteBroker = records::Read<records::HostUtilityTable::getSuiteBroker>(utilities);
  return getSuiteBroker != nullptr ? getSuiteBroker() : nullptr;
}

// A null result is passed on too, so a broken chain is left to the registry.
void RegisterBrokerOf(const void* context) { TheSuiteRegistry().registerSuiteBroker(FindSuiteBroker(context)); }

}  // namespace tallyreel
