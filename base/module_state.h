// The little the module keeps process-wide besides the suite registry.
#ifndef BASE_MODULE_STATE_H
#define BASE_MODULE_STATE_H

#include "host/core.h"

namespace tallyreel {

// This module's handle as recorded by the start-up selector; null before it.
host::ModuleHandle RecordedModuleHandle();
void RecordModuleHandle(host::ModuleHandle handle);

}  // namespace tallyreel

#endif
