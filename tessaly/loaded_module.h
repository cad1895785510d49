// A module the host accepted from its registration and then loaded.
#ifndef TESSALY_LOADED_MODULE_H
#define TESSALY_LOADED_MODULE_H

#include <memory>
#include <optional>
#include <string>

#include "platform/tessaly_sdk/importer.h"
#include "tessaly/registration/registration.h"

namespace tessaly {

// Where the module is when the command line does not say: in the build
// tree, beside tessaly's folder; once installed, in the prefix's module folder.
std::string DefaultModulePath();

class LoadedModule {
 public:
  // Reads the registration straight from the file first; only a module that
  // registers as a "LEAD" importer is loaded and its entry point looked up.
  static std::optional<LoadedModule> Open(const std::string& path, std::string* why);

  const Registration& registration() const { return registration_; }
  ImportEntryFn entry() const { return entry_; }
  const std::string& path() const { return path_; }

 private:
  struct Unload {
    void operator()(void* handle) const;
  };

  std::string path_;
  Registration registration_;
  std::unique_ptr<void, Unload> library_;
  ImportEntryFn entry_ = nullptr;
};

}  // namespace tessaly

#endif
