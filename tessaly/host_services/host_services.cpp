/*
 * Links three records so that the module can go from the context it is passed, through services
 * and utilities, to GetSuiteBroker. The broker found there leads to AcquireSuite, which takes no
 * object. It therefore answers from the HostServices constructed last, held in a process-wide
 * pointer until that object is destroyed.
 */
#include "tessaly/host_services/host_services.h"

#include <atomic>
#include <cstring>

namespace tessaly {
namespace {

std::atomic<HostServices*> currentServices{nullptr};
const SuiteBroker broker{&HostServices::AcquireSuite};

}  // namespace

HostServices::HostServices(const FrixCacheSuite* cacheSuite, const FrixCreatorSuite* creatorSuite)
    : cacheSuite_(cacheSuite), creatorSuite_(creatorSuite) {
  records::Write<records::EntryContext::services>(context_.data(), services_.data());
  records::Write<records::HostServiceTable::utilities>(services_.data(), utilities_.data());
  records::Write<records::HostUtilityTable::getSuiteBroker>(utilities_.data(), &GetSuiteBroker);
  currentServices.store(this);
}

HostServices::~HostServices() {
  HostServices* self = this;
  // Clears the pointer only if it still names this object, so destroying an older one leaves a
  // newer one in service.
  currentServices.compare_exchange_strong(self, nullptr);
}

const SuiteBroker* HostServices::GetSuiteBroker() { return &broker; }

std::int32_t HostServices::AcquireSuite(const char* name, std::int32_t version, const void** out) {
  HostServices* services = currentServices.load();
  if (services == nullptr || name == nullptr || out == nullptr) return kSuiteRefused;
  const void* suite = nullptr;
  if (std::strcmp(name, kFrixCacheSuiteName) == 0 && version == kFrixCacheSuiteVersion)
    suite = services->cacheSuite_;
  else if (std::strcmp(name, kFrixCreatorSuiteName) == 0 && version == kFrixCreatorSuiteVersion)
    suite = services->creatorSuite_;
  // An unknown name, another version and a null suite all end here, with *out left as it was.
  if (suite == nullptr) return kSuiteRefused;
  *out = suite;
  return 0;
}

}  // namespace tessaly
