/*
 * Reads a finished programme and moves its packets into a master without decoding them. Open finds
 * the streams, RefusePictures judges the programme alone, RefuseBehind compares it with what the
 * head was really coded as, and CopyInto then shifts each packet's time and writes it. The methods
 * share one open input and its read position, so RefuseBehind, which may read from it, has to come
 * before CopyInto. Refusals come back as a line of text, while failures during the copy are
 * thrown.
 */
#include "tessaly/delivery/programme_copy.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/intreadwrite.h>
#include <libavutil/pixdesc.h>
#include <libavutil/mathematics.h>
}

#include <algorithm>
#include <stdexcept>
#include <vector>

#include "tessaly/base/printable_text.h"
#include "tessaly/media/container_formats.h"
#include "tessaly/media/ffv1_record_match.h"

namespace tessaly::delivery {
namespace {

std::string CodecName(AVCodecID id) { return avcodec_get_name(id); }

// DNx's compression id, which fixes its bit rate, depth and frame size, in
// the frame header of every picture.
std::optional<std::uint32_t> DnxCompression(const AVPacket& packet) {
  constexpr int kCompressionOffset = 0x28;
  // The id is four bytes, big-endian, so a packet needs at least 44 bytes; a shorter one has no
  // id.
  if (packet.size < kCompressionOffset + 4) return std::nullopt;
  return AV_RB32(packet.data + kCompressionOffset);
}

}  // namespace

Result<Programme> Programme::Open(const std::string& path) {
  Result<media::MediaInput> input = media::OpenMediaInput(path);
  if (!input) return Failure{PrintablePath(path) + ": " + input.why()};
  AVFormatContext* format = input->get();
  const Result<int> video = media::ChooseStream(format, AVMEDIA_TYPE_VIDEO, -1);
  if (!video) return Failure{PrintablePath(path) + ": " + video.why()};
  std::vector<int> audio;
  // The place in this list, not the stream's index, pairs a sound stream with a track of the
  // master.
  for (unsigned i = 0; i < format->nb_streams; ++i)
    if (format->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_AUDIO) audio.push_back(static_cast<int>(i));
  return Programme(path, std::move(*input), *video, std::move(audio));
}

std::optional<std::string> Programme::RefusePictures() const {
  const AVCodecParameters& codec = pictures();
  // A codec that FFmpeg has no descriptor for counts as long-GOP and is refused, unless it is
  // FFV1.
  const AVCodecDescriptor* descriptor = avcodec_descriptor_get(codec.codec_id);
  const std::string name = CodecName(codec.codec_id);
  // FFV1 codes every picture alone where each is a key frame, which the copy holds it to.
  const bool intra = codec.codec_id == AV_CODEC_ID_FFV1 ||
                     (descriptor != nullptr && (descriptor->props & AV_CODEC_PROP_INTRA_ONLY) != 0);
  if (!intra)
    return PrintablePath(path_) + ": its " + name +
           " pictures are coded from one another (long-GOP), so no head can stand before them untouched; nothing written";
  if (!VideoCodecCoding(codec.codec_id)) return PrintablePath(path_) + ": tessaly does not write " + name + ", so no head can match it; nothing written";
  return std::nullopt;
}

std::optional<std::string> Programme::RefuseBehind(const AVCodecParameters& head, const AVPacket& headPicture,
                                                   const std::vector<const AVCodecParameters*>& headSound) const {
  const AVCodecParameters& own = pictures();
  const std::string why = PrintablePath(path_) + ": its pictures are not coded as the head's can be (";
  const std::string after = "); nothing written";
  if (own.codec_id != head.codec_id || own.width != head.width || own.height != head.height)
    return why + "codec or size" + after;
  // A format not known on either side passes, since there is nothing to compare.
  if (own.format != AV_PIX_FMT_NONE && head.format != AV_PIX_FMT_NONE && own.format != head.format)
    return why + "pixel format " + av_get_pix_fmt_name(static_cast<AVPixelFormat>(own.format)) + ", the head's " +
           av_get_pix_fmt_name(static_cast<AVPixelFormat>(head.format)) + after;
  if (own.codec_id == AV_CODEC_ID_PRORES && own.profile != head.profile) return why + "another ProRes profile" + after;
  // Head and programme share one stream and so one configuration record; pictures made under
  // another record could not be decoded with it.
  if (own.codec_id == AV_CODEC_ID_FFV1 && media::RecordBytes(own) != media::RecordBytes(head))
    return PrintablePath(path_) + ": its FFV1 configuration record (version, slices, coder, gradient tables) is not tessaly's own; nothing written";
  if (own.codec_id == AV_CODEC_ID_DNXHD) {
    media::PacketPtr first(av_packet_alloc());
    AVFormatContext* format = input_.get();
    std::optional<std::uint32_t> theirs;
    // Reads up to the programme's first picture, passing over packets of other streams, since the
    // id is in the picture itself and not in the stream's parameters.
    while (first && av_read_frame(format, first.get()) >= 0) {
      const bool picture = first->stream_index == video_;
      if (picture) theirs = DnxCompression(*first.get());
      av_packet_unref(first.get());
      if (picture) break;
    }
    // The search above moved the shared input on; this asks for the start again and drops what was
    // buffered, so that CopyInto does not miss the packets already read.
    av_seek_frame(format, -1, 0, AVSEEK_FLAG_BACKWARD);
    avformat_flush(format);
    // An id missing on one side or on both is not proof of a match: without theirs it refuses at
    // once, and without the head's the two differ.
    if (!theirs || theirs != DnxCompression(headPicture))
      return why + "DNx compression " + (theirs ? std::to_string(*theirs) : std::string("unknown")) + ", the head's " +
             std::to_string(DnxCompression(headPicture).value_or(0)) + after;
  }
  // A programme without sound passes whatever tracks the master has. Past this check the loop
  // below can index headSound by the same i.
  if (hasSound() && audio_.size() != headSound.size())
    return PrintablePath(path_) + ": its " + std::to_string(audio_.size()) + " sound streams are not the master's " +
           std::to_string(headSound.size()) + "; nothing written";
  for (std::size_t i = 0; i < audio_.size(); ++i) {
    const AVCodecParameters& sound = *stream(audio_[i]).codecpar;
    const AVCodecParameters& master = *headSound[i];
    // A depth of 0 means the container does not tell it, so it is compared just where both are
    // known.
    if (sound.codec_id != master.codec_id || sound.sample_rate != master.sample_rate ||
        sound.ch_layout.nb_channels != master.ch_layout.nb_channels ||
        (sound.bits_per_raw_sample != 0 && master.bits_per_raw_sample != 0 &&
         sound.bits_per_raw_sample != master.bits_per_raw_sample))
      return PrintablePath(path_) + ": its sound (" + CodecName(sound.codec_id) + ", " + std::to_string(sound.sample_rate) + " Hz, " +
             std::to_string(sound.ch_layout.nb_channels) + " channels) is not the master's " +
             CodecName(master.codec_id) + " at " + std::to_string(master.sample_rate) + " Hz; nothing written";
  }
  return std::nullopt;
}

// Takes the container's count where there is one, else duration times average rate: 10000 ticks of
// 1/1000 s at 25 fps give 250.
std::int64_t Programme::frameCount() const {
  const AVStream& video = stream(video_);
  if (video.nb_frames > 0) return video.nb_frames;
  if (video.duration > 0 && video.avg_frame_rate.num > 0)
    return av_rescale_q(video.duration, video.time_base, av_inv_q(video.avg_frame_rate));
  return 0;
}

Programme::Copied Programme::CopyInto(Muxer& muxer, int pictureStream, const std::vector<int>& soundStreams,
                                      std::int64_t firstFrame,
                                      std::int64_t firstSample, FrameRate rate, int sampleRate,
                                      const std::atomic<bool>& stop, const std::function<void(std::int64_t)>& progress) {
  AVFormatContext* format = input_.get();
  const AVStream& video = stream(video_);
  // The length of one frame in seconds, such as 1001/30000, used as the time base in which a
  // picture's time is its frame number.
  const AVRational frame{rate.frameDuration, rate.timeScale};
  const AVRational sample{1, sampleRate};
  // Both streams from the programme's first picture.
  const std::int64_t videoStart = video.start_time == AV_NOPTS_VALUE ? 0 : video.start_time;
  // In samples: a first picture at 0.04 s gives 1920 at 48000 Hz. Sound at 0 s then lies at -1920
  // and lands that far before firstSample, which keeps it in step with the picture.
  const std::int64_t soundOrigin = av_rescale_q(videoStart, video.time_base, sample);
  Copied copied;
  copied.soundEnd = 0;
  media::PacketPtr packet(av_packet_alloc());
  if (!packet) throw std::runtime_error("out of memory for a packet");
  for (;;) {
    // Looked at before each packet, so a stop leaves whole packets behind and returns the counts
    // so far.
    if (stop.load()) {
      copied.stopped = true;
      return copied;
    }
    const int read = av_read_frame(format, packet.get());
    if (read == AVERROR_EOF) break;
    if (read < 0) media::CheckAv(read, "cannot read " + PrintablePath(path_));
    const AVStream& from = stream(packet->stream_index);
    // Falls back on the decoding time where a packet has no presentation time.
    const std::int64_t pts = packet->pts != AV_NOPTS_VALUE ? packet->pts : packet->dts;
    if (packet->stream_index == video_) {
      // An FFV1 picture after the first may carry on its predecessor's
      // context states: its predecessor is copied before it all the same.
      const bool followsOwn = pictures().codec_id == AV_CODEC_ID_FFV1 && copied.frames > 0;
      if ((packet->flags & AV_PKT_FLAG_KEY) == 0 && !followsOwn)
        throw std::runtime_error(PrintablePath(path_) + ": its picture at " + std::to_string(pts) +
                                 " is coded from the one before, so its pictures cannot follow a head untouched; nothing written");
      // Rounding to the nearest frame absorbs coarse time bases: at 30000/1001, a picture at 33 ms
      // is 0.989 frames and becomes index 1, one at 67 ms becomes 2. With firstFrame 3600 they are
      // written as 3601 and 3602.
      const std::int64_t index = av_rescale_q_rnd(pts - videoStart, from.time_base, frame,
                                                  static_cast<AVRounding>(AV_ROUND_NEAR_INF | AV_ROUND_PASS_MINMAX));
      packet->pts = packet->dts = firstFrame + index;
      packet->duration = 1;
      // The byte position belonged to the source file and means nothing in the master.
      packet->pos = -1;
      muxer.Write(pictureStream, *packet.get());
      // The highest index plus one, not a count of packets, so a gap in the times still counts
      // towards the length.
      copied.frames = std::max(copied.frames, index + 1);
      progress(copied.frames);
    } else if (const auto track = std::find(audio_.begin(), audio_.end(), packet->stream_index);
               track != audio_.end() && static_cast<std::size_t>(track - audio_.begin()) < soundStreams.size()) {
      const int soundStream = soundStreams[static_cast<std::size_t>(track - audio_.begin())];
      const std::int64_t at = av_rescale_q(pts, from.time_base, sample) - soundOrigin;
      const std::int64_t length = av_rescale_q(packet->duration, from.time_base, sample);
      packet->pts = packet->dts = firstSample + at;
      packet->duration = length;
      packet->pos = -1;
      muxer.Write(soundStream, *packet.get());
      // Relative to the programme's first picture, without firstSample; the furthest end over all
      // tracks wins.
      copied.soundEnd = std::max(copied.soundEnd, at + length);
    }
    // The one packet is used for every read, so it is emptied each time round, also after a packet
    // that was dropped.
    av_packet_unref(packet.get());
  }
  return copied;
}

}  // namespace tessaly::delivery
