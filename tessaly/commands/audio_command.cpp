/*
 * Writes the leader's sound as a WAV file: RunAudio checks the output name and opens the clip,
 * then WriteLeaderAudio hands the module's entry and context to the renderer.
 */
#include <cstdio>

#include "tessaly/base/printable_text.h"
#include "tessaly/audio/render_clip_audio.h"
#include "tessaly/commands/commands.h"
#include "tessaly/commands/complaint.h"
#include "tessaly/commands/command_session.h"
#include "tessaly/output/output_names.h"

namespace tessaly {

Result<void> WriteLeaderAudio(const HostSession& session, const SettingsBytes& settings, FrameRate rate, float sampleRate,
                              double popLevel, const std::string& path) {
  const Importer& importer = session.importer();
  return RenderClipAudio(importer.entry(), importer.context(), settings, rate, sampleRate, popLevel, path);
}

int RunAudio(const CommandLine& line) {
  if (const Result<void> named = CheckExtension(*line.out, ".wav"); !named) return Complain(kExitUsage, named.why());
  // Held to what info and render hold the clip to: a WAV of no samples is no leader's sound.
  const std::optional<ClipSession> session = OpenClipSession(line);
  // OpenClipSession has already told the reason on standard error, so only the exit code is left
  // to give.
  if (!session) return kExitFailed;
  // Without a pop level on the command line, kModulePopLevel stands in. A failure from here on is
  // no longer a usage error, so it ends with kExitFailed.
  const Result<void> written =
      WriteLeaderAudio(*session->host, session->settings, line.rate, line.sampleRate, line.popLevel.value_or(kModulePopLevel), *line.out);
  if (!written) return Complain(kExitFailed, written.why());
  std::printf("wrote %s: the leader's sound at %g Hz, mono 32-bit float\n", PrintablePath(*line.out).c_str(),
              static_cast<double>(line.sampleRate));
  return kExitOk;
}

}  // namespace tessaly
