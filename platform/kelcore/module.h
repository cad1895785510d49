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

// Keeps the loaded module containing address in the process until it ends,
// however often it is freed (GetModuleHandleExW(FROM_ADDRESS | PIN) on
// Windows, RTLD_NODELETE elsewhere); false when no module holds address.
KELCORE_API bool PinModuleContaining(const void* address);

}  // namespace kelcore::module

#endif
