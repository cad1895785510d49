/*
 * Handles the start-up call: it fills the host's words, registers the suite broker and records the
 * module's handle, between two timing log entries. No step reports failure through a return value,
 * so the answer is resultStarted unless something throws.
 */
#include "base/module_state.h"
#include "base/result_codes.h"
#include "entry/host_broker.h"
#include "entry/selector_handlers.h"
#include "host/core.h"
#include "host/suites.h"

namespace tallyreel {
namespace {

namespace records = host::records;

constexpr const char* kStartupLogCategory = "StartupTime";

void LogStartup(const char* message) {
  kelcore::debug::GlobalTimeMeasurement::IntermediateMeasurementWithLogging(kStartupLogCategory, message);
}

// The start-up words the module sets; 0x28 is left as the host filled it.
void WriteStartupWords(void* startupInfo) {
  if (startupInfo == nullptr) return;
  records::Write<records::StartupInfo::word18>(startupInfo, 1);
  records::Write<records::StartupInfo::word1C>(startupInfo, 1);
  records::Write<records::StartupInfo::word20>(startupInfo, 1);
  records::Write<records::StartupInfo::word24>(startupInfo, 1);
  records::Write<records::StartupInfo::word2C>(startupInfo, 1);
}

}  // namespace

std::int32_t StartUp(void* context, void* startupInfo, void*) {
  LogStartup("Start Initializing Tallyreel");
  WriteStartupWords(startupInfo);
  // This may register null when the context leads to no broker, and start-up goes on regardless.
  RegisterBrokerOf(context);
  // An exception earlier in the call would leave the handle unrecorded.
  RecordModuleHandle(host::ThisModuleHandle());
  LogStartup("Finish Initializing Tallyreel");
  return resultStarted;
}

}  // namespace tallyreel
