// The video files tessaly writes: which container an extension asks for,
// and which codecs, pixel formats and colour tags go into it.
#ifndef TESSALY_MEDIA_CONTAINER_FORMATS_H
#define TESSALY_MEDIA_CONTAINER_FORMATS_H

extern "C" {
#include <libavutil/pixfmt.h>
#include <libavutil/samplefmt.h>
}

#include <optional>
#include <span>
#include <string>
#include <utility>

#include "tessaly/units/units.h"

namespace tessaly {

struct VideoCodecChoice {
  const char* name;     // as --codec takes it
  const char* title;    // as people write it: "H.264"
  const char* encoder;  // libavcodec's encoder
  AVPixelFormat pixelFormat;
  // Every frame coded alone: identical frames give identical packets.
  bool intraOnly;
  // A thread count the encoder must always use, when its bytes depend on it (0: any).
  int fixedThreads;
  // The packet buffer libavcodec zeroes for the codec's worst case, once
  // per encoder and per frame thread, in bytes a pixel (0: the encoder's own packets).
  int packetBytesPerPixel;
  std::span<const std::pair<const char*, const char*>> options;  // the encoder's private options
};

struct AudioCodecChoice {
  const char* title;    // as people write it: "AAC"
  const char* encoder;
  AVSampleFormat sampleFormat;
  int bitsPerSample;  // 0: the encoder's own
};

struct ContainerChoice {
  const char* extension;  // ".mov"
  const char* muxer;      // libavformat's name
  const char* videoCodec; // a VideoCodecChoice name
  AudioCodecChoice audio;
};

// The container an extension names ("" when none); nothing for others.
std::optional<ContainerChoice> ContainerFor(const std::string& extension);
std::optional<VideoCodecChoice> VideoCodecNamed(const std::string& name);
// ".mov, .mp4 or .mkv", for messages: the containers this build writes.
std::string ContainerExtensions();

// The container whose own video codec that is; .mkv for any other.
ContainerChoice ContainerOfCodec(const std::string& videoCodec);

// Why a leader file in that container, its video in that codec, cannot be
// made at this frame size and sample rate: one line naming the value, what
// chose the codec (".mp4", "--codec h264") and the containers that take the
// value; nothing when it can. A codec or container whose encoders this
// build's FFmpeg lacks is refused as not in this build. The codecs' other limits lie outside the sizes
// and rates tessaly renders.
std::optional<std::string> RefuseLeaderFile(const ContainerChoice& container, const VideoCodecChoice& codec,
                                            const std::string& chosenBy, FrameSize size, int sampleRate);

// The Y'CbCr a frame of that size is coded in, tagged in the file.
struct ColourTags {
  AVColorPrimaries primaries;
  AVColorTransferCharacteristic transfer;
  AVColorSpace matrix;
  int scalerMatrix;  // SWS_CS_* for the conversion
};
ColourTags ColourTagsFor(FrameSize size);

}  // namespace tessaly

#endif
