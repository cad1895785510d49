// The module's one export. The only try/catch of the system: nothing thrown
// inside may reach the host, so every exception becomes a result code here.
#include <cstdint>
#include <new>

#include "base/result_codes.h"
#include "entry/dispatch.h"
#include "host/core.h"
#include "host/module_export.h"

extern "C" TALLYREEL_EXPORT std::int32_t xImportEntry(std::int32_t selector, void* context, void* param1,
                                                      void* param2) noexcept {
  using namespace tallyreel;
  try {
    return DispatchSelector(selector, context, param1, param2);
  } catch (const std::bad_alloc&) {
    return resultOutOfMemory;
  } catch (const kelcore::config::Error&) {
    return resultHostError;
  } catch (...) {
    return resultInternalError;
  }
}
