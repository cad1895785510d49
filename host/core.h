// The host's core library: locks, the timing log, hashing, modules, errors.
#ifndef HOST_CORE_H
#define HOST_CORE_H

#include "platform/kelcore/error.h"
#include "platform/kelcore/hash.h"
#include "platform/kelcore/module.h"
#include "platform/kelcore/recursive_mutex.h"
#include "platform/kelcore/time_measurement.h"

namespace tallyreel::host {

using RecursiveMutex = kelcore::threads::RecursiveMutex;
using ModuleHandle = kelcore::module::ModuleHandle;
using ModuleManifestScope = kelcore::module::ModuleManifestScope;

class ScopedLock {
 public:
  explicit ScopedLock(RecursiveMutex& mutex) : mutex_(mutex) { mutex_.Lock(nullptr); }
  ScopedLock(const ScopedLock&) = delete;
  ScopedLock& operator=(const ScopedLock&) = delete;
  ~ScopedLock() { mutex_.Unlock(); }

 private:
  RecursiveMutex& mutex_;
};

// This module's handle without touching its reference count, or null.
ModuleHandle ThisModuleHandle();

// On Windows, keeps this module, and so every DLL it imports, loaded until
// the process ends, however often the host frees it; elsewhere nothing.
void KeepThisModuleLoaded();

}  // namespace tallyreel::host

#endif
