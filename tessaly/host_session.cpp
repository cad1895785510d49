/*
 * Takes a module from its path to a started importer, then uses it to make the clip's settings and
 * to check the clip. Loading comes first, then the cache and services are wired together, then
 * start-up. Settings are layered: the module's defaults, the settings file over them, the command
 * line's edits last.
 */
#include "tessaly/host_session.h"

#include <cstdio>
#include <filesystem>

#include "platform/kelcore/module.h"
#include "platform/kellum/automation.h"
#include "tessaly/cache/frame_cache_suites.h"
#include "tessaly/freed_memory.h"
#include "tessaly/leader_settings_file.h"

namespace tessaly {

// Members are built in the order the class declares them, not the order written here: importer_
// needs the module's entry point and the services' context, and services_ needs the cache, so
// importer_ has to stay declared last.
HostSession::HostSession(LoadedModule module, std::size_t cacheBytes)
    : module_(std::move(module)),
      cache_(cacheBytes),
      services_(FrameCacheSuiteFor(cache_), FrixCreatorSuiteInstance()),
      importer_(module_.entry(), services_.context()) {}

HostSession::~HostSession() { UnbindFrameCacheSuite(cache_); }

std::unique_ptr<HostSession> HostSession::Open(const std::string& modulePath, std::size_t cacheBytes, std::string* why) {
  KeepFreedMemory();
  auto module = LoadedModule::Open(modulePath, why);
  if (!module) {
    *why = modulePath + ": " + *why;
    return nullptr;
  }
  std::unique_ptr<HostSession> session(new HostSession(std::move(*module), cacheBytes));
  session->importer_.StartUp();
  return session;
}

bool HostSession::MakeSettings(const CommandLine& line, SettingsBytes& settings, std::string* why) const {
  if (importer_.SettingsSize() != static_cast<std::int32_t>(settings.size())) {
    *why = "the module asks for a settings record of an unexpected size";
    return false;
  }
  settings.fill(0);
  {
    // The defaults are what selector 38 keeps when nobody answers its dialog.
    // Where the process could show one (Windows has a desktop from the start,
    // Linux only once the window system is started), it is closed at once as
    // cancelled, which keeps them.
    const kellum::automation::ScopedDialogScript nobody(
        [](kellum::automation::DialogDriver& dialog) { dialog.CloseWith(kelui::ui::UI_DialogViewContainer::kCancelled); });
    importer_.EditSettings(settings);
  }
  if (line.settingsFile && !ApplySettingsFile(settings, *line.settingsFile, why)) return false;
  // Edits are applied in order, so a repeated key ends with its last value. A refused edit leaves
  // the defaults, the file's values and the earlier edits in `settings`.
  for (const SettingsEdit& edit : line.settingsEdits)
    if (!ApplySetting(settings, edit.key, edit.value, why)) return false;
  return true;
}

std::optional<ClipLength> HostSession::DescribeClip(FrameRate rate, float sampleRate, std::string* why) const {
  const ClipInfo info = importer_.DescribeClip(rate, sampleRate);
  // Handed back before the check, so that a refused clip does not keep its plan.
  importer_.DisposePlan(info.plan);
  return CheckClip(info, rate, sampleRate, why);
}

std::unique_ptr<HostSession> OpenCommandSession(const CommandLine& line, SettingsBytes& settings) {
  std::string why;
  // The shift turns megabytes into bytes: 256 becomes 268,435,456.
  auto session = HostSession::Open(line.module.value_or(DefaultModulePath()), line.cacheMegabytes << 20, &why);
  if (!session || !session->MakeSettings(line, settings, &why)) {
    std::fprintf(stderr, "tessaly: %s\n", why.c_str());
    return nullptr;
  }
  return session;
}

}  // namespace tessaly
