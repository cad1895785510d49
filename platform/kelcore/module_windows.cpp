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

// Resource 2 is the manifest a DLL keeps for its own use (the system reads a
// program's from resource 1), made into an activation context of its own.
ModuleManifestScope::ModuleManifestScope(ModuleHandle module) {
  constexpr WORD kOwnManifest = 2;
  constexpr WORD kManifestType = 24;  // RT_MANIFEST, whichever of its A and W forms the headers pick
  const auto handle = static_cast<HMODULE>(module);
  if (handle == nullptr || FindResourceW(handle, MAKEINTRESOURCEW(kOwnManifest), MAKEINTRESOURCEW(kManifestType)) == nullptr) return;
  const std::wstring path = text::WideFromUtf8(ModuleFilePath(module));
  ACTCTXW request{};
  request.cbSize = sizeof request;
  request.dwFlags = ACTCTX_FLAG_HMODULE_VALID | ACTCTX_FLAG_RESOURCE_NAME_VALID;
  request.lpSource = path.c_str();
  request.hModule = handle;
  request.lpResourceName = MAKEINTRESOURCEW(kOwnManifest);
  const HANDLE context = CreateActCtxW(&request);
  if (context == INVALID_HANDLE_VALUE) return;
  ULONG_PTR cookie = 0;
  if (!ActivateActCtx(context, &cookie)) {
    ReleaseActCtx(context);
    return;
  }
  context_ = context;
  cookie_ = cookie;
}

ModuleManifestScope::~ModuleManifestScope() {
  if (context_ == nullptr) return;
  DeactivateActCtx(0, cookie_);
  ReleaseActCtx(context_);
}

}  // namespace kelcore::module
