/*
 * Finds the default module and turns a path into a loaded library with its entry point. The file's
 * registration is read and judged before dlopen, because loading a library already runs its
 * initialisers.
 */
#include "tessaly/loaded_module.h"

#include <dlfcn.h>

#include <filesystem>

namespace tessaly {

std::string DefaultModulePath() {
  std::error_code error;
  const auto self = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return "Tallyreel.tsm";
  const std::filesystem::path prefix = self.parent_path().parent_path();
  const std::filesystem::path built = prefix / "Tallyreel.tsm";
  const std::filesystem::path installed = prefix / TESSALY_MODULE_DIR / "Tallyreel.tsm";
  // The installed path is chosen only when it exists and the built one does not. With neither
  // there, the built path is returned, and opening it reports the failure.
  return (std::filesystem::exists(built, error) || !std::filesystem::exists(installed, error) ? built : installed).string();
}

void LoadedModule::Unload(void* library) { dlclose(library); }

std::optional<LoadedModule> LoadedModule::Open(const std::string& path, std::string* why) {
  auto registration = ReadRegistration(path);
  if (!registration.ok()) {
    *why = registration.error();
    return std::nullopt;
  }
  if (!IsLeaderImporter(registration.value(), why)) return std::nullopt;

  LoadedModule module;
  module.path_ = path;
  module.registration_ = registration.value();
  // RTLD_NOW makes a missing symbol fail here instead of in the middle of a later call, and
  // RTLD_LOCAL keeps the module's symbols from resolving those of libraries loaded after it.
  module.library_.reset(dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL));
  if (!module.library_) {
    // Reading dlerror clears it, so it is called once and its result kept.
    const char* error = dlerror();
    *why = "cannot load: " + std::string(error != nullptr ? error : "unknown error");
    return std::nullopt;
  }
  module.entry_ = reinterpret_cast<ImportEntryFn>(dlsym(module.library_.get(), kImportEntryName));
  if (module.entry_ == nullptr) {
    *why = "registers as an importer but exports no " + std::string(kImportEntryName);
    return std::nullopt;
  }
  return module;
}

}  // namespace tessaly
