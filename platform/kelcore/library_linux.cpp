/*
 * Wraps the dynamic loader's calls for loading a module, looking up its exports and releasing it,
 * and hands on argv without its first entry.
 */
#include <dlfcn.h>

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

std::vector<std::string> ProgramArguments(int argc, char** argv) {
  if (argc < 1 || argv == nullptr) return {};
  return std::vector<std::string>(argv + 1, argv + argc);
}

}  // namespace kelcore::module
