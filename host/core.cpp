#include "host/core.h"

namespace tallyreel::host {

ModuleHandle ThisModuleHandle() {
  return kelcore::module::ModuleHandleFromAddress(reinterpret_cast<const void*>(&ThisModuleHandle));
}

void KeepThisModuleLoaded() {
#if defined(_WIN32)
  // Each DLL of the Windows build carries its own static C and C++ runtime,
  // so that no other libstdc++-6.dll a host process already holds can stand
  // in for ours; but those runtimes give back neither their thread-local
  // storage slots nor all their heap when the DLL is freed, and a host that
  // loads and frees its importers runs out of slots within a few hundred
  // cycles. Pinned, the module and its DLLs are loaded once in a process. On
  // Linux the module shares the system's runtime and unloads cleanly.
  kelcore::module::PinModuleContaining(reinterpret_cast<const void*>(&KeepThisModuleLoaded));
#endif
}

}  // namespace tallyreel::host
