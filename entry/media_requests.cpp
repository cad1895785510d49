/*
 * Turns the host's raw audio and frame records into typed requests, or into a result code when
 * something needed is absent. Settings are copied out, so later work doesn't depend on their
 * alignment or on the host keeping them unchanged. The plan, the destination and the sample buffer
 * stay borrowed pointers that the host must keep alive during the call.
 */
#include "entry/media_requests.h"

#include <cstddef>
#include <cstring>

#include "host/suites.h"

namespace tallyreel {
namespace {

namespace records = host::records;

// The clip's settings bytes, which need not be aligned.
LeaderSettings CopySettings(const void* settings) {
  LeaderSettings copy;
  std::memcpy(&copy, settings, sizeof copy);
  return copy;
}

// The host's first channel buffer, read through a copy of its pointer.
std::byte* FirstChannel(const void* channelBuffers) {
  void* first = nullptr;
  std::memcpy(&first, channelBuffers, sizeof first);
  return static_cast<std::byte*>(first);
}

}  // namespace

std::variant<LeaderFrameRequest, ResultCode> ReadFrameRequest(const void* record) {
  namespace request = records::FrameRequest;
  const Frix destination = records::Read<request::destination>(record);
  // The pixels pointer is only tested here; the request carries the destination alone.
  if (records::Read<request::pixels>(record) == nullptr || destination == nullptr) return resultMissingTarget;
  const void* settings = records::Read<request::settings>(record);
  if (settings == nullptr) return resultNoSettings;
  return LeaderFrameRequest{
      .time = records::Read<request::time>(record),
      .timeScale = records::Read<request::timeScale>(record),
      .destination = destination,
      .settings = CopySettings(settings),
  };
}

std::variant<BlipRequest, ResultCode> ReadBlipRequest(const void* record) {
  namespace request = records::AudioRequest;
  const void* settings = records::Read<request::settings>(record);
  // Tested before the sample count, so even a request for 0 samples fails without settings.
  if (settings == nullptr) return resultNoSettings;
  BlipRequest blips{.firstSample = 0,
                    .sampleCount = records::Read<request::sampleCount>(record),
                    .plan = nullptr,
                    .samples = nullptr,
                    .settings = {}};
  // Nothing to write, so no buffer is needed: the host may leave them out.
  if (blips.sampleCount == 0) return blips;
  const void* channels = records::Read<request::channelBuffers>(record);
  blips.firstSample = records::Read<request::firstSample>(record);
  blips.plan = static_cast<const BlipPlan*>(records::Read<request::plan>(record));
  // A missing channel array and a null first entry both give null samples, and the request is
  // still returned with its count.
  blips.samples = channels != nullptr ? FirstChannel(channels) : nullptr;
  blips.settings = CopySettings(settings);
  return blips;
}

}  // namespace tallyreel
