// What the host offers every call: the context chain that leads the module
// to the suite broker, and the suites behind it.
#ifndef TESSALY_HOST_SERVICES_HOST_SERVICES_H
#define TESSALY_HOST_SERVICES_HOST_SERVICES_H

#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/tessaly_sdk/records.h"
#include "platform/tessaly_sdk/suites.h"

namespace tessaly {

class HostServices {
 public:
  // Suites the broker hands out; a null one is refused.
  HostServices(const FrixCacheSuite* cacheSuite, const FrixCreatorSuite* creatorSuite);
  ~HostServices();
  HostServices(const HostServices&) = delete;
  HostServices& operator=(const HostServices&) = delete;

  // The EntryContext passed with every call.
  void* context() { return context_.data(); }

  // The broker answers from one process-wide set of services at a time,
  // since the module reaches it through a function without arguments.
  static std::int32_t AcquireSuite(const char* name, std::int32_t version, const void** out);

  static constexpr std::int32_t kSuiteRefused = 0x4E6F5375;  // "NoSu"

 private:
  static const SuiteBroker* GetSuiteBroker();

  const FrixCacheSuite* cacheSuite_;
  const FrixCreatorSuite* creatorSuite_;
  alignas(8) std::array<std::byte, records::EntryContext::size> context_{};
  alignas(8) std::array<std::byte, records::HostServiceTable::size> services_{};
  alignas(8) std::array<std::byte, records::HostUtilityTable::size> utilities_{};
};

}  // namespace tessaly

#endif
