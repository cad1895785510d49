// Module handles: the base address of a loaded module, as on Windows (where
// they are the system's own).
#ifndef KELCORE_MODULE_H
#define KELCORE_MODULE_H

#include <string>

#include "platform/kelcore/export.h"

namespace kelcore::module {

using ModuleHandle = void*;

// GetModuleHandleExW(FROM_ADDRESS | UNCHANGED_REFCOUNT) on Windows, and the
// loader's own answer elsewhere: the handle of the loaded module containing
// address, or null.
KELCORE_API ModuleHandle ModuleHandleFromAddress(const void* address);

// The file the module was loaded from; empty for an unknown handle.
KELCORE_API std::string ModuleFilePath(ModuleHandle handle);

}  // namespace kelcore::module

#endif
