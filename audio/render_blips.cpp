#include "audio/render_blips.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <optional>
#include <span>

#include "audio/blip_walk.h"
#include "entry/blip_plan.h"
#include "entry/leader_settings.h"
#include "entry/result_codes.h"
#include "host/suites.h"

namespace tallyreel {
namespace {

// Samples are made on the stack and copied out, so the host's buffer may sit
// at any address; a chunk this size keeps the copy negligible beside sin().
constexpr std::size_t kChunkSamples = 1024;

// The host's first channel buffer, read through a copy of its pointer.
std::byte* FirstChannel(const void* channelBuffers) {
  void* first = nullptr;
  std::memcpy(&first, channelBuffers, sizeof first);
  return static_cast<std::byte*>(first);
}

void WriteSamplesTo(std::byte* out, const BlipGeometry& geometry, const LeaderSettings& settings,
                    std::int64_t firstSample, std::uint32_t count) {
  std::array<float, kChunkSamples> chunk;
  for (std::uint32_t done = 0; done < count;) {
    const std::size_t run = std::min<std::size_t>(kChunkSamples, count - done);
    std::int64_t position = 0;
    // Past the last position 64 bits can name, nothing sounds.
    if (__builtin_add_overflow(firstSample, std::int64_t{done}, &position)) {
      chunk.fill(0.0f);
    } else {
      WriteBlipSamples(geometry, settings, position, std::span<float>(chunk.data(), run));
    }
    std::memcpy(out + std::size_t{done} * sizeof(float), chunk.data(), run * sizeof(float));
    done += static_cast<std::uint32_t>(run);
  }
}

}  // namespace

std::int32_t RenderBlips(const void* /*context*/, void* audioRequest) {
  namespace request = host::records::AudioRequest;
  using host::records::Read;

  const void* settingsRecord = Read<request::settings>(audioRequest);
  if (settingsRecord == nullptr) return resultNoSettings;
  const std::uint32_t count = Read<request::sampleCount>(audioRequest);
  if (count == 0) return resultOk;  // nothing to write, so no buffer is needed

  const auto* plan = static_cast<const BlipPlan*>(Read<request::plan>(audioRequest));
  const void* channels = Read<request::channelBuffers>(audioRequest);
  std::byte* const out = channels != nullptr ? FirstChannel(channels) : nullptr;
  if (plan == nullptr || out == nullptr) return resultNoAudioPlan;
  const std::optional<BlipGeometry> geometry = BlipGeometryOf(*plan);
  if (!geometry) return resultNoAudioPlan;

  // One read of the host's bytes: a dialog edit lands between requests, never
  // inside one, and the host's buffer need not be aligned.
  LeaderSettings settings;
  std::memcpy(&settings, settingsRecord, sizeof settings);

  WriteSamplesTo(out, *geometry, settings, Read<request::firstSample>(audioRequest), count);
  return resultOk;
}

}  // namespace tallyreel
