// What the check reads from a media file: each picture reduced to a
// thumbnail at its presentation time, and the sound as float samples.
#ifndef TESSALY_CHECK_DECODED_MEDIA_H
#define TESSALY_CHECK_DECODED_MEDIA_H

#include <cstdint>
#include <string>
#include <vector>

#include "tessaly/check/thumbnail.h"
#include "tessaly/units/units.h"

namespace tessaly::check {

struct DecodedPicture {
  double start = 0;        // seconds on the file's presentation timeline
  std::int64_t frame = 0;  // the file's frame number: its time from the stream's start, in frames at its rate
  Thumbnail thumbnail;
};

struct DecodedVideo {
  int stream = -1;
  std::string codec;
  int width = 0;
  int height = 0;
  FrameRate rate;                       // as the file declares it
  PixelAspect aspect;                   // square where the file says none
  std::string timecode;                 // of its first frame, as the file tags it; empty: none
  double origin = 0;                    // seconds: when its frame 0 starts, the first picture's time
  std::vector<DecodedPicture> pictures;  // in presentation order; those the check kept
};

struct DecodedAudio {
  int stream = -1;
  std::string codec;
  int sampleRate = 0;
  std::string layout;  // "mono", "stereo", ...
  bool isDefault = false;  // flagged as the sound to play
  double origin = 0;   // presentation time of the stream's first sample, seconds
  double start = 0;    // presentation time of the first sample held, seconds
  std::vector<std::vector<float>> channels;
};

struct DecodedMedia {
  DecodedVideo video;
  DecodedAudio audio;
};

}  // namespace tessaly::check

#endif
