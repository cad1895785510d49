#include "platform/kelcore/module.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <vector>

#include "platform/kelcore/wide_text.h"

namespace kelcore::module {

ModuleHandle ModuleHandleFromAddress(const void* address) {
  if (address == nullptr) return nullptr;
  HMODULE module = nullptr;
  constexpr DWORD kFlags = GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT;
  static_assert(kFlags == 6);
  if (!GetModuleHandleExW(kFlags, static_cast<LPCWSTR>(address), &module)) return nullptr;
  return module;
}

bool PinModuleContaining(const void* address) {
  if (address == nullptr) return false;
  HMODULE module = nullptr;
  return GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_PIN,
                            static_cast<LPCWSTR>(address), &module) != 0;
}

std::string ModuleFilePath(ModuleHandle handle) {
  if (handle == nullptr) return {};
  // The call truncates a path that does not fit and then fills the whole
  // buffer, so the buffer grows until the path ends short of its end.
  std::vector<wchar_t> buffer(MAX_PATH);
  for (;;) {
    const DWORD length = GetModuleFileNameW(static_cast<HMODULE>(handle), buffer.data(), static_cast<DWORD>(buffer.size()));
    if (length == 0) return {};
    if (length < buffer.size()) return text::Utf8FromWide(buffer.data(), static_cast<int>(length));
    if (buffer.size() >= 32768) return {};  // longer than any path Windows allows
    buffer.resize(buffer.size() * 2);
  }
}

}  // namespace kelcore::module
