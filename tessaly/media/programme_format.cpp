/*
 * Opens a media file and reads from its stream parameters what describes its picture, sound and
 * timecode. The picture stream is required: a file without a usable one, or without a size or
 * rate, comes back as a failure. Sound is optional and merely leaves its fields at their defaults.
 * Nothing is decoded here.
 */
#include "tessaly/media/programme_format.h"

extern "C" {
#include <libavutil/dict.h>
}

#include "tessaly/media/av_handles.h"
#include "tessaly/media/container_formats.h"
#include "tessaly/media/media_input.h"

namespace tessaly::media {
namespace {

std::string ContainerOf(const AVFormatContext& format) {
  const AVDictionaryEntry* brand = av_dict_get(format.metadata, "major_brand", nullptr, 0);
  // The demuxer's name alone cannot tell .mov from .mp4, which libavformat reads with one demuxer,
  // so the file's major brand goes with it, or an empty string where it has none.
  return ContainerReadBy(format.iformat->name, brand != nullptr ? brand->value : "");
}

// The codec table's name for it; DNxHR and DNxHD are one codec to libav,
// told apart by the profile.
std::string CodecOf(const AVCodecParameters& picture) {
  if (picture.codec_id == AV_CODEC_ID_DNXHD) return picture.profile == FF_PROFILE_DNXHD ? "dnxhd" : "dnxhr";
  if (const std::optional<VideoCodecChoice> codec = VideoCodecCoding(picture.codec_id)) return codec->name;
  // A codec outside the table still gets libav's name here, while ReadProgrammeFormat leaves
  // codedAs unset for it.
  return avcodec_get_name(picture.codec_id);
}

}  // namespace

Result<ProgrammeFormat> ReadProgrammeFormat(const std::string& path) {
  Result<MediaInput> opened = OpenMediaInput(path);
  if (!opened) return opened.failure();
  // Borrowed from opened, as are the stream pointers below, so they hold only until this function
  // returns.
  AVFormatContext* format = opened->get();
  const Result<int> videoIndex = ChooseStream(format, AVMEDIA_TYPE_VIDEO, -1);
  if (!videoIndex) return videoIndex.failure();
  AVStream* video = format->streams[*videoIndex];
  const AVCodecParameters& picture = *video->codecpar;
  const AVRational rate = ExactRate(av_guess_frame_rate(format, video, nullptr));
  // An unknown rate has a zero numerator and is refused here, so later code can divide by either
  // term.
  if (picture.width <= 0 || picture.height <= 0 || rate.num <= 0 || rate.den <= 0)
    return Failure{"the video stream does not say its picture size or frame rate"};

  ProgrammeFormat programme;
  programme.container = ContainerOf(*format);
  programme.codec = CodecOf(picture);
  if (const std::optional<VideoCodecChoice> row = VideoCodecCoding(picture.codec_id)) programme.codedAs = row->name;
  // The name is null for a profile libavcodec does not know, and must not be assigned to a string.
  if (const char* profile = avcodec_profile_name(picture.codec_id, picture.profile)) programme.profile = profile;
  programme.size = {picture.width, picture.height};
  programme.rate = {rate.num, rate.den};
  programme.aspect = PixelAspectOf(av_guess_sample_aspect_ratio(format, video, nullptr));
  programme.primaries = picture.color_primaries;
  programme.transfer = picture.color_trc;
  programme.matrix = picture.color_space;
  programme.range = picture.color_range;
  programme.fieldOrder = picture.field_order;
  if (const Result<int> audioIndex = ChooseStream(format, AVMEDIA_TYPE_AUDIO, -1)) {
    const AVCodecParameters& sound = *format->streams[*audioIndex]->codecpar;
    programme.sampleRate = sound.sample_rate;
    programme.channels = sound.ch_layout.nb_channels;
    programme.channelLayout = LayoutName(sound.ch_layout);
    // Only a lossless codec has a bit depth to report. PCM s24le with no raw depth set falls back
    // to its codec's 24 bits; AAC leaves soundBits alone.
    const AVCodecDescriptor* codec = avcodec_descriptor_get(sound.codec_id);
    if (codec != nullptr && (codec->props & AV_CODEC_PROP_LOSSLESS) != 0)
      programme.soundBits = sound.bits_per_raw_sample != 0 ? sound.bits_per_raw_sample : av_get_bits_per_sample(sound.codec_id);
    programme.soundFloats = sound.format == AV_SAMPLE_FMT_FLT || sound.format == AV_SAMPLE_FMT_FLTP ||
                            sound.format == AV_SAMPLE_FMT_DBL || sound.format == AV_SAMPLE_FMT_DBLP;
  }
  // Counts the channels of every audio stream in file order, not just of the one chosen above.
  for (unsigned i = 0; i < format->nb_streams; ++i)
    if (format->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_AUDIO)
      programme.trackChannels.push_back(format->streams[i]->codecpar->ch_layout.nb_channels);
  if (std::string timecode = TimecodeTag(format, video); !timecode.empty()) programme.timecode = timecode;
  return programme;
}

}  // namespace tessaly::media
