// The stand-in host's audio export: a clip's whole sound track, asked of the
// importer span by span and written as a mono 32-bit float WAV file.
#ifndef TESSALY_AUDIO_RENDER_CLIP_AUDIO_H
#define TESSALY_AUDIO_RENDER_CLIP_AUDIO_H

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/tessaly_sdk/importer.h"
#include "tessaly/base/result.h"
#include "tessaly/session/importer.h"

namespace tessaly {

// The clip's settings record as the host keeps it: 24 bytes it does not read.
using LeaderSettingsBytes = SettingsBytes;

// Samples asked for per audio request.
inline constexpr std::uint32_t kAudioChunkSamples = 4096;

// Describes the clip at the picture's rate and sampleRate (selector 37), fetches its audioDuration
// samples in chunks (selector 25) and hands the plan back (selector 9) on
// every path once it exists, the samples lowered by popLevel dB (ApplyPopLevel).
// Done once wavPath holds the whole track; else
// the reason names the failed step, a selector with its answer, and wavPath
// is as it was before the call.
Result<void> RenderClipAudio(ImportEntryFn entry, void* context, const LeaderSettingsBytes& settings, FrameRate rate,
                             float sampleRate, double popLevel, const std::string& wavPath);

// The same requests for a clip described at rate, the samples kept in memory.
Result<std::vector<float>> RenderClipSamples(ImportEntryFn entry, void* context, const LeaderSettingsBytes& settings,
                                             FrameRate rate, float sampleRate);

}  // namespace tessaly

#endif
