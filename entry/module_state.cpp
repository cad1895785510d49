/*
 * Keeps the module handle in one atomic, null until set, so threads may read it while another
 * stores it.
 */
#include "entry/module_state.h"

#include <atomic>

namespace tallyreel {
namespace {
std::atomic<host::ModuleHandle> recordedModuleHandle{nullptr};
}

host::ModuleHandle moduleHandle() { return recordedModuleHandle.load(std::memory_order_acquire); }

void setModuleHandle(host::ModuleHandle handle) { recordedModuleHandle.store(handle, std::memory_order_release); }

}  // namespace tallyreel
