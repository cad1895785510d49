// One run of the host: the loaded module, the host's services and caches,
// and the module started up, ready for the commands.
#ifndef TESSALY_SESSION_HOST_SESSION_H
#define TESSALY_SESSION_HOST_SESSION_H

#include <memory>
#include <optional>
#include <span>
#include <string>

#include "tessaly/cache/frame_cache.h"
#include "tessaly/session/clip_length.h"
#include "tessaly/host_services/host_services.h"
#include "tessaly/session/importer.h"
#include "tessaly/session/loaded_module.h"
#include "tessaly/settings/leader_settings_file.h"

namespace tessaly {

class HostSession {
 public:
  // Loads and starts the module; one line why not if it is not one.
  static Result<std::unique_ptr<HostSession>> Open(const std::string& modulePath, std::size_t cacheBytes);
  ~HostSession();

  const LoadedModule& module() const { return module_; }
  const Importer& importer() const { return importer_; }
  FrameCache& cache() { return cache_; }

  // The clip's settings as the host keeps them: a buffer of the size the
  // module asks for, defaulted by the module, then the user's file and edits.
  Result<SettingsBytes> MakeSettings(const std::optional<std::string>& settingsFile = std::nullopt,
                                     std::span<const SettingsEdit> edits = {}) const;

  // The clip at that rate and sample rate (selector 37, its plan handed
  // straight back with selector 9); why not if it cannot be rendered.
  Result<ClipLength> DescribeClip(FrameRate rate, float sampleRate) const;

 private:
  HostSession(LoadedModule module, std::size_t cacheBytes);

  LoadedModule module_;
  FrameCache cache_;
  HostServices services_;
  Importer importer_;
};

}  // namespace tessaly

#endif
