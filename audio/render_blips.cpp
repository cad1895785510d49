#include "audio/render_blips.h"

#include <cstring>
#include <optional>
#include <span>

#include "audio/blip_walk.h"
#include "entry/blip_plan.h"
#include "entry/leader_settings.h"
#include "entry/result_codes.h"
#include "host/suites.h"

namespace tallyreel {

std::int32_t RenderBlips(const void* /*context*/, void* audioRequest) {
  namespace request = host::records::AudioRequest;
  using host::records::Read;

  if (audioRequest == nullptr) return resultNoAudioPlan;
  const void* settingsRecord = Read<request::settings>(audioRequest);
  if (settingsRecord == nullptr) return resultNoSettings;

  const auto* plan = static_cast<const BlipPlan*>(Read<request::plan>(audioRequest));
  float* const* channels = Read<request::channelBuffers>(audioRequest);
  if (plan == nullptr || channels == nullptr || channels[0] == nullptr) return resultNoAudioPlan;
  const std::optional<BlipGeometry> geometry = BlipGeometryOf(*plan);
  if (!geometry) return resultNoAudioPlan;

  // One read of the host's bytes: a dialog edit lands between requests, never
  // inside one, and the host's buffer need not be aligned.
  LeaderSettings settings;
  std::memcpy(&settings, settingsRecord, sizeof settings);

  const std::span<float> out(channels[0], Read<request::sampleCount>(audioRequest));
  WriteBlipSamples(*geometry, settings, Read<request::firstSample>(audioRequest), out);
  return resultOk;
}

}  // namespace tallyreel
