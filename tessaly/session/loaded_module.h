// A module the host accepted from its registration and then loaded.
#ifndef TESSALY_SESSION_LOADED_MODULE_H
#define TESSALY_SESSION_LOADED_MODULE_H

#include <optional>
#include <string>

#include "platform/kelcore/unique_handle.h"
#include "platform/tessaly_sdk/importer.h"
#include "tessaly/registration/registration.h"

namespace tessaly {

// Where a file that goes with the module is: in the build tree, beside
// tessaly's folder; once installed, in the prefix's module folder.
std::string BesideModulePath(const std::string& file);
// Where the module is when the command line does not say.
inline std::string DefaultModulePath() { return BesideModulePath("Tallyreel.tsm"); }

class LoadedModule {
 public:
  // Reads the registration straight from the file first; only a module that
  // registers as a "LEAD" importer is loaded and its entry point looked up.
  static Result<LoadedModule> Open(const std::string& path);

  const Registration& registration() const { return registration_; }
  ImportEntryFn entry() const { return entry_; }
  const std::string& path() const { return path_; }

 private:
  static void Unload(void* library);
  using LibraryHandle = kelcore::utility::UniqueHandle<void*, &LoadedModule::Unload>;

  std::string path_;
  Registration registration_;
  LibraryHandle library_;
  ImportEntryFn entry_ = nullptr;
};

}  // namespace tessaly

#endif
