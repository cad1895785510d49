#include "tessaly/session/host_session.h"

#include <filesystem>

#include "platform/kelcore/module.h"
#include "platform/kellum/automation.h"
#include "tessaly/cache/frame_cache_suites.h"
#include "tessaly/session/freed_memory.h"

namespace tessaly {

HostSession::HostSession(LoadedModule module, std::size_t cacheBytes)
    : module_(std::move(module)),
      cache_(cacheBytes),
      services_(FrameCacheSuiteFor(cache_), FrixCreatorSuiteInstance()),
      importer_(module_.entry(), services_.context()) {}

HostSession::~HostSession() { UnbindFrameCacheSuite(cache_); }

Result<std::unique_ptr<HostSession>> HostSession::Open(const std::string& modulePath, std::size_t cacheBytes) {
  KeepFreedMemory();
  Result<LoadedModule> module = LoadedModule::Open(modulePath);
  if (!module) return Failure{modulePath + ": " + module.why()};
  std::unique_ptr<HostSession> session(new HostSession(std::move(*module), cacheBytes));
  session->importer_.StartUp();
  return session;
}

Result<SettingsBytes> HostSession::MakeSettings(const std::optional<std::string>& settingsFile,
                                                std::span<const SettingsEdit> edits) const {
  SettingsBytes settings{};
  if (importer_.SettingsSize() != static_cast<std::int32_t>(settings.size()))
    return Failure{"the module asks for a settings record of an unexpected size"};
  {
    // The defaults are what selector 38 keeps when nobody answers its dialog.
    // Where the process could show one (Windows has a desktop from the start,
    // Linux only once the window system is started), it is closed at once as
    // cancelled, which keeps them.
    const kellum::automation::ScopedDialogScript nobody(
        [](kellum::automation::DialogDriver& dialog) { dialog.CloseWith(kelui::ui::UI_DialogViewContainer::kCancelled); });
    importer_.EditSettings(settings);
  }
  if (settingsFile)
    if (Result<void> applied = ApplySettingsFile(settings, *settingsFile); !applied) return applied.failure();
  for (const SettingsEdit& edit : edits)
    if (Result<void> applied = ApplySetting(settings, edit.key, edit.value); !applied) return applied.failure();
  return settings;
}

Result<ClipLength> HostSession::DescribeClip(FrameRate rate, float sampleRate) const {
  const ClipInfo info = importer_.DescribeClip(rate, sampleRate);
  importer_.DisposePlan(info.plan);
  return CheckClip(info, rate, sampleRate);
}

}  // namespace tessaly
