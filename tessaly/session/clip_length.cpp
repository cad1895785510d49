/*
 * Checks a module's clip description against the requested rate and turns it into a ClipLength.
 * Picture is counted in frames and sound in samples, so their durations are worked out separately.
 */
#include "tessaly/session/clip_length.h"

namespace tessaly {

bool ClipLength::Contains(ClipTime time) const {
  // time / timeScale < frameCount × frameDuration / rate.timeScale, without rounding.
  const std::int64_t end = frameCount * rate.frameDuration;
  // The end is exclusive: with 330 frames at 30/1, 329/30 s is inside and 330/30 s is not. The
  // products are taken in 64 bits.
  return time.time >= 0 &&
         static_cast<std::int64_t>(time.time) * rate.timeScale < end * static_cast<std::int64_t>(time.timeScale);
}

double ClipLength::Seconds() const {
  return static_cast<double>(frameCount * rate.frameDuration) / rate.timeScale;
}

double ClipLength::AudioSeconds() const { return static_cast<double>(audioSamples) / sampleRate; }

Result<ClipLength> CheckClip(const ClipInfo& info, FrameRate rate, float sampleRate) {
  // At 30000/1001 this is 330000, so durations from 330000 to 331001 pass; 330330 gives 330330 /
  // 1001 = 330 frames.
  const std::int64_t eleven = 11 * static_cast<std::int64_t>(rate.timeScale);
  if (info.clipDuration < eleven || info.clipDuration > eleven + rate.frameDuration) {
    return Failure{"the module gives a clip of " + std::to_string(info.clipDuration) + " units of 1/" +
           std::to_string(rate.timeScale) + " s at " + FrameRateName(rate) + ", not the 11 s the leader lasts" +
           (eleven + rate.frameDuration > INT32_MAX ? " (11 s at this rate do not fit 32 bits)" : "")};
  }
  if (info.audioChannels != 1 || info.sampleType != kFloatSamples || info.audioDuration <= 0) {
    return Failure{"the module's clip has no audio tessaly can use (" + std::to_string(info.audioChannels) +
           " channels, sample type " + std::to_string(info.sampleType) + ", " + std::to_string(info.audioDuration) +
           " samples)"};
  }
  return ClipLength{rate, info.clipDuration, info.clipDuration / rate.frameDuration, sampleRate, info.audioDuration};
}

}  // namespace tessaly
