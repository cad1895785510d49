/*
 * Passes one handle between threads: a reader that loads it also sees everything written before
 * its store.
 */
#include "base/module_state.h"

#include <atomic>

namespace tallyreel {
namespace {
std::atomic<host::ModuleHandle> recordedHandle{nullptr};
}

host::ModuleHandle RecordedModuleHandle() { return recordedHandle.load(std::memory_order_acquire); }

void RecordModuleHandle(host::ModuleHandle handle) { recordedHandle.store(handle, std::memory_order_release); }

}  // namespace tallyreel
