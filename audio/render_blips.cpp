#include "audio/render_blips.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <optional>
#include <span>

#include "audio/blip_walk.h"
#include "base/result_codes.h"

namespace tallyreel {
namespace {

// Samples are made on the stack and copied out, so the host's buffer may sit
// at any address; a chunk this size keeps the copy negligible beside sin().
constexpr std::size_t kChunkSamples = 1024;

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

std::int32_t RenderBlips(const BlipRequest& request) {
  if (request.sampleCount == 0) return resultOk;  // nothing to write, so no buffer is needed
  if (request.plan == nullptr || request.samples == nullptr) return resultNoAudioPlan;
  const std::optional<BlipGeometry> geometry = BlipGeometryOf(*request.plan);
  if (!geometry) return resultNoAudioPlan;
  WriteSamplesTo(request.samples, *geometry, request.settings, request.firstSample, request.sampleCount);
  return resultOk;
}

}  // namespace tallyreel
