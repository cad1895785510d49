/*
 * Finds a resource in a loaded module through the Win32 resource calls and copies its bytes out.
 */
#include "platform/kelcore/module_resources.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

namespace kelcore::utility {
namespace {

// The resource calls take names as wide text; on Windows wchar_t is UTF-16.
std::wstring Wide(const std::u16string& text) { return std::wstring(text.begin(), text.end()); }

}  // namespace

bool GetBinaryFromModule(module::ModuleHandle module, const std::u16string& name, const std::u16string& type,
                         std::vector<std::uint8_t>& bytes) {
  bytes.clear();
  if (module == nullptr) return false;
  const auto handle = static_cast<HMODULE>(module);
  const std::wstring wideName = Wide(name), wideType = Wide(type);
  HRSRC found = FindResourceW(handle, wideName.c_str(), wideType.c_str());
  if (found == nullptr) return false;
  HGLOBAL loaded = LoadResource(handle, found);
  // LockResource only yields a pointer into the loaded module. Nothing has to be unlocked or freed
  // afterwards, but the pointer holds only while the module stays loaded, which is why the bytes
  // are copied.
  const void* data = loaded != nullptr ? LockResource(loaded) : nullptr;
  if (data == nullptr) return false;
  const auto* first = static_cast<const std::uint8_t*>(data);
  bytes.assign(first, first + SizeofResource(handle, found));
  return true;
}

}  // namespace kelcore::utility
