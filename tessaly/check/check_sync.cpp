#include "tessaly/check/check_sync.h"

#include <cmath>

#include "tessaly/check/find_blip.h"

namespace tessaly::check {
namespace {

// A blip is looked for this far either side of its numeral's picture: well
// clear of its neighbours a second away.
constexpr double kBlipReach = 0.45;

}  // namespace

bool Beyond(double offset, double tolerance) {
  // A blip exactly on the limit is within it, whatever the rounding of the times.
  return std::abs(offset) > tolerance + 1e-9;
}

TimeSpan BlipSearchSpan(double firstFrameStart) {
  // The waveform is matched a little either side of the reach, and a blip lasts a fifth of a second at most.
  return {firstFrameStart + kFirstCountdownSecond - kBlipReach - 0.5, firstFrameStart + kLastCountdownSecond + kBlipReach + 0.5};
}

double DefaultTolerance(FrameRate rate) { return 0.25 / FramesPerSecond(rate); }

Result<SyncReport> MeasureSync(const DecodedMedia& media, LeaderReference& reference, const LeaderPicture& picture,
                               double tolerance) {
  if (!picture.countFrames.back()) return Failure{"the leader's 2 is not in the picture (the file may end before it)"};
  const DecodedAudio& audio = media.audio;
  const BlipTemplate templates[] = {{reference.Blip(kFirstCountdownSecond), 1000}, {reference.Blip(kLastCountdownSecond), 2000}};

  SyncReport report{picture, {}, tolerance, true};
  for (int second = kFirstCountdownSecond; second <= kLastCountdownSecond; ++second) {
    const auto frame = picture.countFrames[static_cast<std::size_t>(second - kFirstCountdownSecond)];
    if (!frame) continue;
    const double frameStart = frame->start;
    const double atFrame = (frameStart - audio.start) * audio.sampleRate;
    const double reach = kBlipReach * audio.sampleRate;
    const auto onset = FindBlip(audio.channels, audio.sampleRate, std::llround(atFrame - reach),
                                std::llround(atFrame + reach), templates);
    if (!onset) continue;
    BlipOffset blip{.second = second,
                    .numeral = NumeralOfSecond(second),
                    .frame = frame->frame,
                    .frameStart = frameStart,
                    .onset = audio.start + onset->sample / audio.sampleRate,
                    .onsetSample = onset->sample + (audio.start - audio.origin) * audio.sampleRate,
                    .offset = (onset->sample - atFrame) / audio.sampleRate,
                    .channel = onset->channel,
                    .frequency = onset->frequency};
    if (Beyond(blip.offset, tolerance)) report.inSync = false;
    report.blips.push_back(blip);
  }
  if (report.blips.empty()) return Failure{"no cue blip sounds near the leader's numerals"};
  return report;
}

}  // namespace tessaly::check
