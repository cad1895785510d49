// Selectors 14, 27, 37 and 9: what the clip is, and its audio plan's life.
#include <cstring>
#include <memory>

#include "audio/blip_plan.h"
#include "base/result_codes.h"
#include "entry/host_broker.h"
#include "entry/selector_handlers.h"
#include "host/suites.h"
#include "leader/leader_clock.h"

namespace tallyreel {
namespace {

namespace records = host::records;

constexpr std::uint32_t kFileTypeLEAD = 0x4C454144;     // "LEAD"
constexpr std::uint32_t kPixelFormatBGRX = 0x78726762;  // "bgrx"
constexpr std::uint32_t kSampleTypeFloat32 = 6;
constexpr std::uint32_t kAudioChannels = 1;

// Each list has exactly one entry; the index comes as a whole pointer-sized value.
bool IsFirstIndex(const void* index) { return index == nullptr; }

// One frame less one unit is added so that dividing by the frame duration
// rounds up to whole frames. The host's values are trusted as they are, so
// the sum is taken in wrapping 32-bit arithmetic.
std::int32_t ClipDuration(std::int32_t timeScale, std::int32_t frameDuration) {
  const std::uint32_t units =
      static_cast<std::uint32_t>(kLeaderSeconds) * static_cast<std::uint32_t>(timeScale) + static_cast<std::uint32_t>(frameDuration) - 1u;
  return static_cast<std::int32_t>(units);
}

}  // namespace

std::int32_t DescribeFormat(void*, void* index, void* description) {
  if (!IsFirstIndex(index)) return resultNoSuchIndex;
  records::Write<records::FormatDescription::fileType>(description, kFileTypeLEAD);
  records::Write<records::FormatDescription::text0C>(description, 0);
  records::Write<records::FormatDescription::text10C>(description, 0);
  std::memset(static_cast<std::byte*>(description) + records::FormatDescription::zeroBlockOffset, 0,
              records::FormatDescription::zeroBlockSize);
  return resultOk;
}

std::int32_t DescribePixelFormat(void*, void* index, void* description) {
  if (!IsFirstIndex(index)) return resultNoSuchIndex;
  records::Write<records::PixelFormatDescription::pixelFormat>(description, kPixelFormatBGRX);
  return resultOk;
}

std::int32_t DescribeClip(void* context, void*, void* description) {
  namespace clip = records::ClipDescription;
  const float sampleRate = records::Read<clip::sampleRate>(description);
  const PictureRate pictureRate{records::Read<clip::timeScale>(description), records::Read<clip::frameDuration>(description)};
  auto plan = std::make_unique<BlipPlan>(MakeBlipPlan(sampleRate, pictureRate));

  records::Write<clip::byte00>(description, 1);
  records::Write<clip::byte01>(description, 1);
  records::Write<clip::word0C>(description, 24);
  records::Write<clip::byte20>(description, 0);
  records::Write<clip::clipDuration>(description, ClipDuration(pictureRate.timeScale, pictureRate.frameDuration));
  records::Write<clip::audioChannels>(description, kAudioChannels);
  records::Write<clip::sampleType>(description, kSampleTypeFloat32);
  records::Write<clip::audioDuration>(description, ClipAudioDuration(sampleRate));
  records::Write<clip::wordC2>(description, 0);
  // From here the host owns the plan and hands it back with selector 9.
  records::Write<clip::privateData>(description, plan.release());

  RegisterBrokerOf(context);
  return resultOk;
}

std::int32_t DisposePlan(void*, void*, void* plan) {
  delete static_cast<BlipPlan*>(plan);
  return resultOk;
}

}  // namespace tallyreel
