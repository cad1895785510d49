/*
 * Measures how far each cue blip falls from the start of the picture that shows its numeral.
 * CheckSync locates the leader, turns each numeral's start into a position in the audio stream and
 * has FindBlip search around it. WholeLeaderWatch runs the same picture search bit by bit during
 * decoding, keeping its LeaderSearch from call to call.
 */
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

bool WholeLeaderWatch::operator()(const DecodedMedia& media, LeaderReference& reference) {
  if (media.video.pictures.empty()) return false;
  // Made once, from the reference and rate of the first call that has a picture, so one watch
  // serves one file.
  if (!search_) search_.emplace(reference, media.video.rate);
  search_->Update(media.video);
  const Result<LeaderPicture> picture = search_->Locate(media.video);
  // Locate sets blackFrame only after it has found the 2, so passing this test also means the 2's
  // entry below holds a value.
  if (!picture || !picture->blackFrame || media.audio.channels.empty() || media.audio.sampleRate <= 0) return false;
  const double twoStarts = picture->countFrames.back()->start;
  const double soundEnds =
      media.audio.start + static_cast<double>(media.audio.channels[0].size()) / media.audio.sampleRate;
  return soundEnds > twoStarts + kBlipReach + 0.1;
}

double DefaultTolerance(FrameRate rate) { return 0.25 / FramesPerSecond(rate); }

Result<SyncReport> CheckSync(const DecodedMedia& media, LeaderReference& reference, double tolerance) {
  Result<LeaderPicture> picture = LocateLeader(media.video, reference);
  if (!picture) return picture.failure();
  if (!picture->countFrames.back()) return Failure{"the leader's 2 is not in the picture (the file may end before it)"};
  const DecodedAudio& audio = media.audio;
  const BlipTemplate templates[] = {{reference.Blip(kFirstCountdownSecond), 1000}, {reference.Blip(kLastCountdownSecond), 2000}};

  SyncReport report{*picture, {}, tolerance, true};
  for (int second = kFirstCountdownSecond; second <= kLastCountdownSecond; ++second) {
    const auto frame = picture->countFrames[static_cast<std::size_t>(second - kFirstCountdownSecond)];
    if (!frame) continue;
    const double frameStart = frame->start;
    // Positions are in samples from the first decoded one. With sound starting at 0.5 s, 48000 Hz
    // and a numeral at 3.0 s, this is 120000 and the search runs from 98400 to 141600; an onset at
    // 120480 gives an offset of 0.01 s, within the default tolerance at 24 frames a second (about
    // 0.0104 s).
    const double atFrame = (frameStart - audio.start) * audio.sampleRate;
    const double reach = kBlipReach * audio.sampleRate;
    const auto onset = FindBlip(audio.channels, audio.sampleRate, std::llround(atFrame - reach),
                                std::llround(atFrame + reach), templates);
    // A second with no blip, like a numeral that was not found, is left out and does not count
    // against sync; only a report with no blips at all fails.
    if (!onset) continue;
    BlipOffset blip{.second = second,
                    .numeral = NumeralOfSecond(second),
                    .frame = frame->frame,
                    .frameStart = frameStart,
                    .onset = audio.start + onset->sample / audio.sampleRate,
                    .onsetSample = onset->sample,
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
