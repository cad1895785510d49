/*
 * Opens in steps, each needing the one before: host, then settings, then for a ClipSession the
 * clip's length. The first step to fail tells why and gives nullopt, so a caller must not tell it
 * again.
 */
#include "tessaly/commands/command_session.h"

#include "tessaly/commands/complaint.h"
#include "tessaly/pipeline/render_pipeline.h"

namespace tessaly {

std::optional<CommandSession> OpenCommandSession(const CommandLine& line) {
  // Megabytes to bytes: 64 << 20 is 67108864.
  Result<std::unique_ptr<HostSession>> host =
      HostSession::Open(line.module.value_or(DefaultModulePath()), line.cacheMegabytes << 20);
  if (!host) {
    Tell(host.why());
    return std::nullopt;
  }
  Result<SettingsBytes> settings = (*host)->MakeSettings(line.settingsFile, line.settingsEdits);
  if (!settings) {
    Tell(settings.why());
    return std::nullopt;
  }
  return CommandSession{std::move(*host), *settings};
}

std::optional<ClipSession> OpenClipSession(const CommandLine& line) {
  std::optional<CommandSession> opened = OpenCommandSession(line);
  if (!opened) return std::nullopt;
  Result<ClipLength> clip = opened->host->DescribeClip(line.rate, line.sampleRate);
  if (!clip) {
    Tell(clip.why());
    return std::nullopt;
  }
  // The opened session becomes the base part of ClipSession; it is moved because its unique_ptr
  // cannot be copied.
  return ClipSession{std::move(*opened), *clip};
}

// Zero threads stands for no number asked for.
unsigned RenderThreads(const CommandLine& line) { return line.threads != 0 ? line.threads : EveryCore(); }

}  // namespace tessaly
