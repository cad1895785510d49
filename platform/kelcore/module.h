// Module handles: the base address of a loaded module, as on Windows (where
// they are the system's own).
#ifndef KELCORE_MODULE_H
#define KELCORE_MODULE_H

#include <cstdint>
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

// While it lives, the windows this thread makes (and the modal runs it
// holds) take their controls, and so their look, from the manifest the
// module carries as resource 2, not from the process's own manifest, which
// belongs to the host. Where the module carries none, or off Windows,
// nothing changes.
class KELCORE_API ModuleManifestScope {
 public:
  explicit ModuleManifestScope(ModuleHandle module);
  ModuleManifestScope(const ModuleManifestScope&) = delete;
  ModuleManifestScope& operator=(const ModuleManifestScope&) = delete;
  ~ModuleManifestScope();

 private:
  // Windows' activation context and the cookie that ends it; off Windows
  // there is nothing to hold.
  [[maybe_unused]] void* context_ = nullptr;
  [[maybe_unused]] std::uintptr_t cookie_ = 0;
};

}  // namespace kelcore::module

#endif
