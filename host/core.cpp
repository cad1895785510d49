#include "host/core.h"

namespace tallyreel::host {

ModuleHandle ThisModuleHandle() {
  return kelcore::module::ModuleHandleFromAddress(reinterpret_cast<const void*>(&ThisModuleHandle));
}

}  // namespace tallyreel::host
