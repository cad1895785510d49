#include <dlfcn.h>

#include <map>
#include <mutex>
#include <string>

#include "platform/kelcore/library.h"

namespace kelcore::module {

LibraryHandle OpenLibrary(const std::string& path, std::string* why) {
  // RTLD_NOW resolves function symbols here, so a missing one fails the load and not a later call.
  void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr && why != nullptr) {
    const char* error = dlerror();
    *why = error != nullptr ? error : "unknown error";
  }
  return library;
}

void* LibrarySymbol(LibraryHandle library, const char* name) {
  return library != nullptr && name != nullptr ? dlsym(library, name) : nullptr;
}

void CloseLibrary(LibraryHandle library) {
  if (library != nullptr) dlclose(library);
}

void* WindowSystemPart(const char* name, const char* entry, const void* beside) {
  static std::mutex guard;
  static std::map<std::string, void*, std::less<>> parts;
  const std::lock_guard lock(guard);
  // A part that is loaded holds Qt in the process to its end, so the loader
  // is asked whether Qt is there only until then: each node's call of the
  // part would otherwise take the loader's lock twice.
  if (const auto found = parts.find(name); found != parts.end()) return found->second;
  void* widgets = dlopen("libQt6Widgets.so.6", RTLD_LAZY | RTLD_NOLOAD);
  if (widgets == nullptr) return nullptr;
  dlclose(widgets);
  Dl_info where{};
  if (dladdr(beside, &where) == 0 || where.dli_fname == nullptr) return nullptr;
  std::string path = where.dli_fname;
  path.erase(path.find_last_of('/') + 1);
  path += "lib" + std::string(name) + ".so";
  // Kept to the end of the process: Qt cannot be unloaded under its widgets.
  void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
  if (library == nullptr) return nullptr;
  using Entry = void* (*)();
  const auto start = reinterpret_cast<Entry>(dlsym(library, entry));
  void* part = start != nullptr ? start() : nullptr;
  if (part != nullptr) parts.emplace(name, part);
  return part;
}

std::vector<std::string> ProgramArguments(int argc, char** argv) {
  if (argc < 1 || argv == nullptr) return {};
  return std::vector<std::string>(argv + 1, argv + argc);
}

}  // namespace kelcore::module
