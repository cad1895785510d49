/*
 * Runs the command that writes a clip's sound to a WAV file. RunAudio takes its steps in order,
 * the output name, the session, the clip's description and then the writing, and stops at the
 * first that fails. A wrong extension answers kExitUsage before any session is opened; later
 * failures answer kExitFailed.
 */
#include <cstdio>

#include "tessaly/audio/render_clip_audio.h"
#include "tessaly/commands.h"
#include "tessaly/host_session.h"
#include "tessaly/output/output_names.h"

namespace tessaly {

bool WriteLeaderAudio(const HostSession& session, const SettingsBytes& settings, FrameRate rate, float sampleRate,
                      const std::string& path, std::string* why) {
  const Importer& importer = session.importer();
  return RenderClipAudio(importer.entry(), importer.context(), settings, rate, sampleRate, path, why);
}

int RunAudio(const CommandLine& line) {
  std::string why;
  if (!CheckExtension(*line.out, ".wav", &why)) {
    std::fprintf(stderr, "tessaly: %s\n", why.c_str());
    return kExitUsage;
  }
  SettingsBytes settings{};
  auto session = OpenCommandSession(line, settings);
  if (!session) return kExitFailed;
  // Held to what info and render hold the clip to: a WAV of no samples is no leader's sound.
  if (!session->DescribeClip(line.rate, line.sampleRate, &why) ||
      !WriteLeaderAudio(*session, settings, line.rate, line.sampleRate, *line.out, &why)) {
    // The reason comes from whichever call failed: once describing fails, the writing is not
    // tried.
    std::fprintf(stderr, "tessaly: %s\n", why.c_str());
    return kExitFailed;
  }
  std::printf("wrote %s: the leader's sound at %g Hz, mono 32-bit float\n", line.out->c_str(),
              static_cast<double>(line.sampleRate));
  return kExitOk;
}

}  // namespace tessaly
