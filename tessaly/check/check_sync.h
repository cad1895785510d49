// The sync check: the leader's picture located in the file, each cue blip's
// onset measured against the start of the frame that shows its numeral.
#ifndef TESSALY_CHECK_CHECK_SYNC_H
#define TESSALY_CHECK_CHECK_SYNC_H

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tessaly/check/decoded_media.h"
#include "tessaly/check/leader_reference.h"
#include "tessaly/check/locate_leader.h"

namespace tessaly::check {

struct BlipOffset {
  int second = 0;
  int numeral = 0;
  std::int64_t frame = 0;    // the file's picture that first shows the numeral
  double frameStart = 0;     // seconds
  double onset = 0;          // seconds, the blip's first sample
  double onsetSample = 0;    // in the audio stream, counted from its first decoded sample
  double offset = 0;         // onset − frameStart, seconds: below 0 the sound is early
  int channel = 0;
  int frequency = 0;
};

struct SyncReport {
  LeaderPicture picture;
  std::vector<BlipOffset> blips;  // the count seconds whose blip sounds, in order
  double tolerance = 0;           // seconds either way
  bool inSync = false;
};

// Another audio stream of the file measured against the same picture.
struct StreamSync {
  DecodedAudio audio;  // described, without its samples
  std::optional<SyncReport> report;
  std::string why;  // when report is nothing
};

// A quarter of a frame at the rate.
double DefaultTolerance(FrameRate rate);

// Whether an offset lies outside the tolerance either way.
bool Beyond(double offset, double tolerance);

// The sound the blips of a leader whose first frame starts at `firstFrameStart`
// are looked for in, in seconds.
struct TimeSpan {
  double from = 0;
  double until = 0;
};
TimeSpan BlipSearchSpan(double firstFrameStart);

// Each blip of the leader the picture shows, measured in the sound held; why
// not when the 2 is not in the picture or none of its blips sounds.
Result<SyncReport> MeasureSync(const DecodedMedia& media, LeaderReference& reference, const LeaderPicture& picture,
                               double tolerance);

}  // namespace tessaly::check

#endif
