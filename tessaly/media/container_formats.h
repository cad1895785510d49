// The video files tessaly writes: which container an extension asks for,
// and which codecs, pixel formats and colour tags go into it.
#ifndef TESSALY_MEDIA_CONTAINER_FORMATS_H
#define TESSALY_MEDIA_CONTAINER_FORMATS_H

extern "C" {
#include <libavcodec/codec_par.h>
#include <libavutil/pixfmt.h>
#include <libavutil/samplefmt.h>
}

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tessaly/units/units.h"

namespace tessaly {

using EncoderOptions = std::span<const std::pair<const char*, const char*>>;

// What a codec does differently at some sizes and rates (one of DNx's named
// formats; x264's slices beyond HD): options set after the codec's own, a
// bit rate, a thread count.
struct CodecFormat {
  EncoderOptions options;
  std::int64_t bitRate = 0;  // 0: the codec's own rate control
  int threads = 0;           // 0: the codec's own rule
};

// Who codes the pictures of an intra-only codec on the render threads.
enum class PictureCoding {
  kWhole,     // libavcodec's encoder, a picture at a time
  kInStrips,  // libavcodec's encoder, on strips of a picture side by side (ProRes)
  kOwn,       // tessaly's own encoder (FFV1's); libavcodec's only names the codec
};

struct VideoCodecChoice {
  const char* name;     // as --codec takes it
  const char* title;    // as people write it: "H.264"
  const char* written;  // what its files hold, as the help names it: "ProRes 422 HQ"
  const char* encoder;  // libavcodec's encoder
  AVPixelFormat pixelFormat;
  // Every frame coded alone: identical frames give identical packets.
  bool intraOnly;
  PictureCoding coding;
  // A thread count the encoder must always use, when its bytes depend on it (0: any).
  int fixedThreads;
  // What libavcodec zeroes for the codec's worst case (its packet buffer, a
  // rate-control table), once per encoder and per frame thread, in bytes a
  // pixel (0: nothing beyond the encoder's own packets).
  int packetBytesPerPixel;
  EncoderOptions options;  // the encoder's private options
  // The least frame it codes, and the frame whose pixels are the most it
  // codes ({0, 0}: none).
  FrameSize leastSize;
  FrameSize mostSize;
  // Its own format at that size and rate, where it has one (nullptr: none).
  std::optional<CodecFormat> (*formatAt)(FrameSize size, FrameRate rate);
  // What its bitstream needs of a size beyond those, where the size lacks it
  // (nullptr: nothing); libavcodec's own largest picture holds for every codec.
  std::optional<std::string> (*sizeNeed)(FrameSize size);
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
  const char* demuxer;    // the first name of libavformat's demuxer that reads it back
  const char* brand;      // the brand that tells it from the others that demuxer reads ("": any other)
  bool unbranded;         // whether a file of that demuxer that declares no brand is one
  const char* videoCodec; // a VideoCodecChoice name
  AudioCodecChoice audio;
  std::span<const FrameRate> frameRates;  // the only rates it takes (empty: any)
  int sampleRate;                         // the only sample rate it takes (0: the codec's)
  // A muxer that names no codecs it takes is given its own codec only.
  bool ownCodecOnly;
  // Whether it tags every picture as square-pixelled, whatever its pixel aspect.
  bool squarePixelsOnly;
  // Whether each channel of the sound is a track of its own, as broadcast MXF carries sound.
  bool trackPerChannel;
};

// A codec's profile as libav names a programme's ("4444", "DNXHR HQX",
// "High 10"): the encoder's profile option (nullptr: the codec's own) and
// the pictures it codes.
struct CodecProfileChoice {
  const char* codec;   // a VideoCodecChoice name
  const char* name;    // libav's
  const char* option;
  AVPixelFormat pixelFormat;
  const char* title;   // as people write it: "ProRes 4444"
};
// The profile of that name tessaly codes the codec in; nothing for others.
std::optional<CodecProfileChoice> CodecProfileNamed(const std::string& codec, const std::string& name);

// The container's sound codec at a depth ("PCM" at 16 bits), where it codes that depth; nothing otherwise.
std::optional<AudioCodecChoice> SoundCodecAtDepth(const ContainerChoice& container, int bits);

// The container an extension names ("" when none); nothing for others.
std::optional<ContainerChoice> ContainerFor(const std::string& extension);
std::optional<VideoCodecChoice> VideoCodecNamed(const std::string& name);
// The one whose encoder codes libavcodec's codec of that id, where this build has the encoder.
std::optional<VideoCodecChoice> VideoCodecCoding(AVCodecID id);
// ".mov, .mp4, .mkv or .mxf", for messages: the containers this build writes.
std::string ContainerExtensions();
// "prores, h264, ffv1 or dnxhr", for messages.
std::string VideoCodecNames();
// The same names, one each: "prores", "h264", ...
std::vector<std::string> VideoCodecNameList();
// Every container tessaly knows, built or not, in the table's order.
std::span<const ContainerChoice> Containers();
// ".mov ProRes 422 HQ + PCM, .mkv FFV1 + FLAC; .mp4 and .mxf are not in this
// build": what each container this build writes holds, for the help.
std::string ContainerContents();
// The container of a file libavformat's demuxer of that name read, its
// declared brand given ("" when it declares none); "" for one tessaly does not write.
std::string ContainerReadBy(std::string_view demuxer, std::string_view brand);
// Whether the container's muxer takes the codec's video.
bool ContainerTakes(const ContainerChoice& container, const VideoCodecChoice& codec);
// The codec's own format at that size and rate, if it has one there.
std::optional<CodecFormat> CodecFormatAt(const VideoCodecChoice& codec, FrameSize size, FrameRate rate);

// The container whose own video codec that is; .mkv for any other.
ContainerChoice ContainerOfCodec(const std::string& videoCodec);

// Why a leader file in that container, its video in that codec, cannot be
// made at this frame size, pixel aspect, frame rate and sample rate: one
// line naming the value, what chose the codec (".mp4", "--codec h264") and
// the containers that take the value; nothing when it can. A codec or
// container whose encoders this build's FFmpeg lacks is refused as not in
// this build.
std::optional<std::string> RefuseLeaderFile(const ContainerChoice& container, const VideoCodecChoice& codec,
                                            const std::string& chosenBy, FrameSize size, PixelAspect aspect,
                                            FrameRate rate, int sampleRate);

// The Y'CbCr a frame of that size is coded in, tagged in the file.
struct ColourTags {
  AVColorPrimaries primaries;
  AVColorTransferCharacteristic transfer;
  AVColorSpace matrix;
  int scalerMatrix;  // SWS_CS_* for the conversion
  AVColorRange range = AVCOL_RANGE_MPEG;
};
ColourTags ColourTagsFor(FrameSize size);

// Tags taken from another file (a programme the leader is to match); an
// unspecified one leaves the size's own.
struct PictureTags {
  AVColorPrimaries primaries = AVCOL_PRI_UNSPECIFIED;
  AVColorTransferCharacteristic transfer = AVCOL_TRC_UNSPECIFIED;
  AVColorSpace matrix = AVCOL_SPC_UNSPECIFIED;  // one the conversion has no coefficients for leaves the size's own
  AVColorRange range = AVCOL_RANGE_UNSPECIFIED;
  AVFieldOrder fieldOrder = AV_FIELD_UNKNOWN;
};
ColourTags ColourTagsFor(FrameSize size, const PictureTags& taken);

// The field order a leader file is flagged with: the one taken, and
// progressive where none was taken or the file read said none.
AVFieldOrder WrittenFieldOrder(AVFieldOrder taken);
// "progressive", "interlaced, top field first", ...: a written field order as the line says it.
std::string FieldOrderName(AVFieldOrder order);

// A pixel aspect as libav carries it, and back: a ratio read from a file
// comes to the nearest one whose parts fit 16 bits; one that says nothing is square.
AVRational RationalOf(PixelAspect aspect);
PixelAspect PixelAspectOf(AVRational aspect);

}  // namespace tessaly

#endif
