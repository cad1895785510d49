// One run of the host: the loaded module, the host's services and caches,
// and the module started up, ready for the commands.
#ifndef TESSALY_HOST_SESSION_H
#define TESSALY_HOST_SESSION_H

#include <memory>
#include <optional>
#include <string>

#include "tessaly/cache/frame_cache.h"
#include "tessaly/cli/command_line.h"
#include "tessaly/clip_length.h"
#include "tessaly/host_services.h"
#include "tessaly/importer.h"
#include "tessaly/loaded_module.h"

namespace tessaly {

class HostSession {
 public:
  // Loads and starts the module; nothing and one line why if it is not one.
  static std::unique_ptr<HostSession> Open(const std::string& modulePath, std::size_t cacheBytes, std::string* why);
  ~HostSession();

  const LoadedModule& module() const { return module_; }
  const Importer& importer() const { return importer_; }
  FrameCache& cache() { return cache_; }

  // The clip's settings as the host keeps them: a buffer of the size the
  // module asks for, defaulted by the module, then the user's file and edits.
  bool MakeSettings(const CommandLine& line, SettingsBytes& settings, std::string* why) const;

  // The clip at that rate and sample rate (selector 37, its plan handed
  // straight back with selector 9); nothing and why if it cannot be rendered.
  std::optional<ClipLength> DescribeClip(FrameRate rate, float sampleRate, std::string* why) const;

 private:
  HostSession(LoadedModule module, std::size_t cacheBytes);

  LoadedModule module_;
  FrameCache cache_;
  HostServices services_;
  Importer importer_;
};

// A command's session: the module the command line names (or the default)
// with its cache budget, and the clip's settings made. On failure prints one
// line why and gives nothing.
std::unique_ptr<HostSession> OpenCommandSession(const CommandLine& line, SettingsBytes& settings);

}  // namespace tessaly

#endif
