/*
 * Draws the leader's frames and sounds its cue blips through the module, keeping each result so
 * that asking again costs only a lookup. Frame gathers one coverage thumbnail per colour, each
 * made by Draw from settings in which that colour alone is white. Blip cuts its samples out of one
 * rendering of the sound, made at the first request. The kept results and the buffers have no
 * lock, so calls on one object must not overlap.
 */
#include "tessaly/file_check/module_leader_reference.h"

#include <algorithm>
#include <cmath>
#include <future>
#include <limits>
#include <stdexcept>
#include <system_error>

#include "tessaly/audio/render_clip_audio.h"
#include "tessaly/settings/leader_settings_file.h"

namespace tessaly {

constexpr std::int64_t kLargestReferencePixels = std::int64_t{4096} * 2160;

FrameSize ReferenceSize(FrameSize file) {
  const std::int64_t pixels = std::int64_t{file.width} * file.height;
  if (pixels <= kLargestReferencePixels) return file;
  // The ratio of pixel counts is an area, so its square root scales each side: 8192 x 4320 is four
  // times the limit, giving 0.5 and 4096 x 2160. Rounding down keeps the product from creeping
  // over the limit.
  const double scale = std::sqrt(static_cast<double>(kLargestReferencePixels) / static_cast<double>(pixels));
  const auto side = [scale](std::int32_t length) {
    return std::max<std::int32_t>(1, static_cast<std::int32_t>(std::floor(length * scale)));
  };
  return {side(file.width), side(file.height)};
}

ModuleLeaderReference::ModuleLeaderReference(const Importer& importer, const SettingsBytes& settings, FrameSize size,
                                             PixelAspect aspect, FrameRate rate, int sampleRate)
    : importer_(importer), settings_(settings), size_(ReferenceSize(size)), aspect_(aspect), rate_(rate), sampleRate_(sampleRate) {
  for (int role = 0; role < check::kRoleCount; ++role) {
    SettingsBytes& alone = roleSettings_[static_cast<std::size_t>(role)];
    alone = settings;
    // Relies on kSettingFields starting with the colours in role order: for role 2, key 2 becomes
    // white and the other colours black. Settings past the first kRoleCount keep the caller's
    // values.
    for (int other = 0; other < check::kRoleCount; ++other) {
      const Result<void> applied =
          ApplySetting(alone, kSettingFields[static_cast<std::size_t>(other)].key, other == role ? "#ffffff" : "#000000");
      if (!applied) throw ReferenceFailure(applied.why());
    }
  }
}

// The module answers frame requests on any number of threads at once: each
// colour is drawn on its own.
const check::RolePlanes& ModuleLeaderReference::Frame(std::int64_t index) {
  if (auto found = frames_.find(index); found != frames_.end()) return found->second;
  std::array<std::future<check::Thumbnail>, check::kRoleCount> drawn;
  for (int role = 0; role < check::kRoleCount; ++role) {
    // Each draw touches only its own role's buffer and settings, so the threads need no lock
    // between them.
    const auto draw = [this, index, role] { return Draw(index, static_cast<std::size_t>(role)); };
    // A thread that cannot be started (memory or the process limit short) leaves the colour to this one.
    try {
      drawn[static_cast<std::size_t>(role)] = std::async(std::launch::async, draw);
    } catch (const std::system_error&) {
      drawn[static_cast<std::size_t>(role)] = std::async(std::launch::deferred, draw);
    }
  }
  // If a get() throws, nothing is kept for this index, and the futures left wait for their running
  // threads on destruction, so none outlives the call.
  check::RolePlanes planes;
  for (int role = 0; role < check::kRoleCount; ++role)
    planes.coverage[static_cast<std::size_t>(role)] = drawn[static_cast<std::size_t>(role)].get();
  return frames_.emplace(index, planes).first->second;
}

void ModuleLeaderReference::ReleaseBuffers() {
  for (FrameBuffer& buffer : buffers_) buffer.reset();
}

check::Thumbnail ModuleLeaderReference::Draw(std::int64_t index, std::size_t role) {
  FrameBuffer& buffer = buffers_[role];
  if (!buffer) buffer = NewFrameBuffer(size_, aspect_);
  if (!buffer)
    throw std::runtime_error("memory ran out: no frame buffer of " + std::to_string(size_.width) + "x" +
                             std::to_string(size_.height) + " can be made");
  SettingsBytes& settings = roleSettings_[role];
  // Counted in units of 1/timeScale seconds: with frameDuration 1001 and timeScale 24000, frame 48
  // is at 48048, or 2.002 s. The product is 64-bit so that its range can be tested before
  // narrowing.
  const std::int64_t time = index * rate_.frameDuration;
  if (time < 0 || time > std::numeric_limits<std::int32_t>::max())
    throw ReferenceFailure("the file's frame rate puts the leader's frame times beyond 32 bits");
  if (const Result<void> drawn = DrawFrame(importer_, static_cast<std::int32_t>(time), rate_.timeScale, buffer.get(), settings);
      !drawn) {
    // Memory that ran out ends the check; anything else says the file cannot be measured.
    if (drawn.why().starts_with("memory ran out")) throw std::runtime_error(drawn.why());
    throw ReferenceFailure(drawn.why());
  }
  // The module's rows run bottom-up.
  const Frix frame = buffer.get();
  const int stride = frixGetRowbytes(frame);
  // Starting at the last row and stepping by a negative stride hands the scaler the picture top
  // first, without a flipped copy.
  const auto* lastRow = static_cast<const std::uint8_t*>(frixGetPixels(frame)) + std::ptrdiff_t{size_.height - 1} * stride;
  media::ThumbnailScaler scaler;
  const auto thumbnail = scaler.FromPixels(lastRow, -stride, AV_PIX_FMT_BGR0, size_.width, size_.height);
  if (!thumbnail) throw ReferenceFailure("the module's frame cannot be scaled");
  return *thumbnail;
}

std::span<const float> ModuleLeaderReference::Blip(int second) {
  if (auto found = blips_.find(second); found != blips_.end()) return found->second;
  if (!sound_) {
    SettingsBytes everySecond = settings_;
    if (const Result<void> applied = ApplySetting(everySecond, "cueBlipAll", "1"); !applied)
      throw ReferenceFailure(applied.why());
    Result<std::vector<float>> sound = RenderClipSamples(importer_.entry(), importer_.context(), everySecond,
                                                         {rate_.timeScale, rate_.frameDuration}, static_cast<float>(sampleRate_));
    if (!sound) throw ReferenceFailure(sound.why());
    sound_ = std::move(*sound);
  }
  // The blip's first sample is silent (its fade starts at 0): it is the one
  // before the first that sounds, looked for from a quarter second early.
  const std::vector<float>& sound = *sound_;
  // At 48000 Hz, second 3 is searched from sample 132000, 12000 before its mark; second 0 is held
  // at sample 0.
  std::size_t start = static_cast<std::size_t>(std::max(0, second * sampleRate_ - sampleRate_ / 4));
  while (start < sound.size() && sound[start] == 0.0f) ++start;
  if (start == 0 || start >= sound.size()) throw ReferenceFailure("the module sounds no blip in second " + std::to_string(second));
  --start;
  // Zeros inside the tone do not end it: end moves past the last sounding sample within a fifth of
  // a second of start, and the silence after that is left out.
  std::size_t end = start + 1;
  const std::size_t longest = std::min(sound.size(), start + static_cast<std::size_t>(sampleRate_ / 5));
  for (std::size_t i = start + 1; i < longest; ++i)
    if (sound[i] != 0.0f) end = i + 1;
  return blips_.emplace(second, std::vector<float>(sound.begin() + static_cast<std::ptrdiff_t>(start),
                                                   sound.begin() + static_cast<std::ptrdiff_t>(end)))
      .first->second;
}

}  // namespace tessaly
