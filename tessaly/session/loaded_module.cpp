/*
 * Finds files that belong to the module and opens a module in stages: its registration is read and
 * checked before the library is loaded, and the entry point is looked up last. A stage that fails
 * ends the call with its reason, so a module that Open returns holds a library and a non-null
 * entry.
 */
#include "tessaly/session/loaded_module.h"

#include <filesystem>

#include "platform/kelcore/library.h"
#include "platform/kelcore/module.h"
#include "tessaly/base/utf8_path.h"

namespace tessaly {

// The program's file comes from the core library, which asks the loader (or
// the system) for the module holding this function.
std::string BesideModulePath(const std::string& file) {
  const std::string self = kelcore::module::ModuleFilePath(
      kelcore::module::ModuleHandleFromAddress(reinterpret_cast<const void*>(&BesideModulePath)));
  if (self.empty()) return file;
  std::error_code error;
  // Drops the file name and then its folder: /opt/x/bin/program gives /opt/x.
  const std::filesystem::path prefix = PathFromUtf8(self).parent_path().parent_path();
  const std::filesystem::path built = prefix / PathFromUtf8(file);
  const std::filesystem::path installed = prefix / TESSALY_MODULE_DIR / PathFromUtf8(file);
  // When neither file exists the build path is returned, so the result may name no file.
  return Utf8FromPath(std::filesystem::exists(built, error) || !std::filesystem::exists(installed, error) ? built : installed);
}

void LoadedModule::Unload(void* library) { kelcore::module::CloseLibrary(library); }

Result<LoadedModule> LoadedModule::Open(const std::string& path) {
  Result<Registration> registration = ReadRegistration(path);
  if (!registration) return registration.failure();
  // Loading a library runs its initialisers, so a refusal must come before OpenLibrary.
  if (Result<void> leader = IsLeaderImporter(*registration); !leader) return leader.failure();

  LoadedModule module;
  module.path_ = path;
  module.registration_ = std::move(*registration);
  std::string error;
  module.library_.reset(kelcore::module::OpenLibrary(path, &error));
  if (!module.library_) return Failure{"cannot load: " + error};
  // The address lies inside the library and is good only while library_ keeps it open.
  module.entry_ = reinterpret_cast<ImportEntryFn>(kelcore::module::LibrarySymbol(module.library_.get(), kImportEntryName));
  if (module.entry_ == nullptr) return Failure{"registers as an importer but exports no " + std::string(kImportEntryName)};
  return module;
}

}  // namespace tessaly
