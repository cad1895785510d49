#include "platform/winres/resources.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <cstdint>
#include <exception>

#include "platform/kelcore/unique_handle.h"
#include "platform/kelcore/wide_text.h"

namespace winres {
namespace {

// A module mapped as data only: nothing of it runs, and it is not bound to
// the process's other modules.
using DataModule = kelcore::utility::UniqueHandle<HMODULE, &FreeLibrary>;

// The enumeration hands over a number in the pointer itself, or text.
ResourceName NameOf(LPCWSTR name) {
  if (IS_INTRESOURCE(name)) return ResourceName::Id(static_cast<std::uint16_t>(reinterpret_cast<std::uintptr_t>(name)));
  std::u16string text;
  for (const wchar_t* c = name; *c != L'\0'; ++c) text.push_back(static_cast<char16_t>(*c));
  return ResourceName::Text(std::u16string_view(text));
}

// What the callbacks share. They run inside the system's C frames, so they
// catch everything, keep it here and stop the walk.
struct Walk {
  std::vector<Resource> resources;
  std::exception_ptr failure;
  bool unreadable = false;
};

BOOL CALLBACK TakeLanguage(HMODULE module, LPCWSTR type, LPCWSTR name, WORD language, LONG_PTR data) {
  auto* walk = reinterpret_cast<Walk*>(data);
  try {
    HRSRC found = FindResourceExW(module, type, name, language);
    HGLOBAL loaded = found != nullptr ? LoadResource(module, found) : nullptr;
    const void* bytes = loaded != nullptr ? LockResource(loaded) : nullptr;
    if (bytes == nullptr) {
      walk->unreadable = true;
      return FALSE;
    }
    Resource resource;
    resource.type = NameOf(type);
    resource.name = NameOf(name);
    resource.language = language;
    const auto* first = static_cast<const std::uint8_t*>(bytes);
    resource.data.assign(first, first + SizeofResource(module, found));
    walk->resources.push_back(std::move(resource));
    return TRUE;
  } catch (...) {
    walk->failure = std::current_exception();
    return FALSE;
  }
}

BOOL CALLBACK TakeName(HMODULE module, LPCWSTR type, LPWSTR name, LONG_PTR data) {
  EnumResourceLanguagesW(module, type, name, TakeLanguage, data);
  auto* walk = reinterpret_cast<Walk*>(data);
  return walk->failure == nullptr && !walk->unreadable;
}

BOOL CALLBACK TakeType(HMODULE module, LPWSTR type, LONG_PTR data) {
  EnumResourceNamesW(module, type, TakeName, data);
  auto* walk = reinterpret_cast<Walk*>(data);
  return walk->failure == nullptr && !walk->unreadable;
}

}  // namespace

std::optional<ResourceTable> LoadModuleResources(const std::string& path, std::string* error) {
  const std::wstring widePath = kelcore::text::WideFromUtf8(path);
  if (widePath.empty()) {
    if (error) *error = "not a usable file name";
    return std::nullopt;
  }
  const DataModule module(
      LoadLibraryExW(widePath.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE));
  if (!module) {
    if (error) {
      *error = GetFileAttributesW(widePath.c_str()) == INVALID_FILE_ATTRIBUTES ? "no such file" : "not a Windows module";
    }
    return std::nullopt;
  }
  Walk walk;
  // A module without resources ends the walk at once; it then has none.
  EnumResourceTypesW(module.get(), TakeType, reinterpret_cast<LONG_PTR>(&walk));
  if (walk.failure) std::rethrow_exception(walk.failure);
  if (walk.unreadable) {
    if (error) *error = "a resource of the module cannot be read";
    return std::nullopt;
  }
  return ResourceTable(std::move(walk.resources));
}

}  // namespace winres
