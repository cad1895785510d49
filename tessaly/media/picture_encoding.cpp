#include "tessaly/media/picture_encoding.h"

extern "C" {
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
}

#include <algorithm>
#include <cerrno>
#include <mutex>
#include <stdexcept>
#include <utility>

#include "tessaly/base/memory_probe.h"
#include "tessaly/media/coded_strips.h"
#include "tessaly/media/ffv1_picture_encoder.h"
#include "tessaly/media/ffv1_record_match.h"
#include "tessaly/media/prores_picture_encoder.h"
#include "tessaly/media/scan_coding.h"

namespace tessaly {
namespace {

// libavcodec refuses more frame threads than this.
constexpr unsigned kMostEncoderThreads = 16;

void Check(int result, const std::string& what) { media::CheckAv(result, what); }

// An encoder holds dozens of pictures ahead and behind (x264's lookahead,
// its threads' frames) at a few bytes a pixel each; one that cannot reserve
// as much as that was stopped by memory, whatever error its library gave.
constexpr std::size_t kEncoderBytesPerPixel = 64;

void CheckOpened(int result, std::size_t pixels, const std::string& what) {
  if (result < 0 && (result == AVERROR(ENOMEM) || MemoryIsShort(kEncoderBytesPerPixel * pixels)))
    throw std::runtime_error("memory ran out: " + what);
  Check(result, what);
}

std::size_t PixelsOf(FrameSize size) {
  return static_cast<std::size_t>(size.width) * static_cast<std::size_t>(size.height);
}

// Encoders on the render threads, for a codec that codes every picture
// alone. Each holds what libavcodec zeroes for the codec's worst case (its
// packetBytesPerPixel: DNx's rate-control table, 33 bytes a pixel; ProRes's
// packet buffer, 17, in its strips' encoders together) and a converted
// picture. A codec that zeroes more than 40 bytes a pixel is not coded this
// way (libavcodec's FFV1 would zero 148: tessaly codes FFV1 itself, but for
// a master's head joining another FFV1 stream, MatchJoined's one encoder).
// As many are made as fit in 280 MB, or in 48 bytes a pixel of the frame
// where that is more, and no more than keep the render threads fed: for
// DNx one for every two threads (the others draw and convert) and one more;
// for an encoder that spreads a picture's parts over the threads (ProRes's
// strips, FFV1's slices) one for every thread, the threads without a frame
// of their own coding parts beside it (a task that finds every encoder lent
// is set aside, lending_pool.h). With one for every four threads and one
// more, 1920 x 1080 on 2 threads took 2.67 s against 3.21 s on 1 in .mov
// (2.55 against 3.22 s in .mkv), and 1.88 s (1.84 s) with one each; where
// two fit at 3840 x 2160, setting a task aside took 4 threads from 3.34 to
// 2.84 s and 7 from 2.01 to 1.87 s.
// Beside them the converters hold their pictures (video_sink.cpp): a render
// stays within 600 MB at 1920 x 1080 (three DNx encoders; six ProRes, 520
// MB on 15 threads) and within 1 GiB at 3840 x 2160 (one DNx, two ProRes:
// a third was 150 MiB more and no faster; 750 MB on 15 threads).
constexpr int kMostPacketBytesPerPixelOnWorkers = 40;
constexpr std::size_t kPictureEncodersLeastBytes = std::size_t{280} << 20;
constexpr std::size_t kPictureEncodersBytesPerPixel = 48;
constexpr unsigned kRenderThreadsPerPictureEncoder = 2;

unsigned EncodersOnRenderThreads(const VideoCodecChoice& codec, const PictureStreamFormat& format) {
  if (!codec.intraOnly || codec.packetBytesPerPixel > kMostPacketBytesPerPixelOnWorkers) return 0;
  const unsigned threads = std::max(format.threads, 1u);
  const std::size_t each = PixelsOf(format.size) * static_cast<std::size_t>(codec.packetBytesPerPixel) +
                           static_cast<std::size_t>(av_image_get_buffer_size(codec.pixelFormat, format.size.width,
                                                                             format.size.height, 1));
  const std::size_t budget = std::max(kPictureEncodersLeastBytes, PixelsOf(format.size) * kPictureEncodersBytesPerPixel);
  const std::size_t fit = budget / std::max<std::size_t>(each, 1);
  const std::size_t fed = codec.coding == PictureCoding::kWhole ? threads / kRenderThreadsPerPictureEncoder + 1 : threads;
  return static_cast<unsigned>(std::clamp<std::size_t>(std::min(fit, fed), 1, threads));
}

media::CodecParameters DescriptionOf(const AVCodecContext& codec) {
  media::CodecParameters description(avcodec_parameters_alloc());
  if (!description) throw std::runtime_error("out of memory for a stream");
  Check(avcodec_parameters_from_context(description.get(), &codec), "cannot describe the stream");
  return description;
}

}  // namespace

// One libavcodec encoder that codes every picture alone, each caller's
// picture in turn: a key frame's packet is the same whoever coded before.
class SharedPictureEncoder {
 public:
  explicit SharedPictureEncoder(media::CodecContext codec) : encoder_(std::move(codec)) {}
  media::PacketPtr EncodeAlone(const AVFrame* picture) {
    const std::lock_guard<std::mutex> held(mutex_);
    media::PacketPtr packet = encoder_.EncodeAlone(picture);
    // A picture is written for as many frames as it is shown, in any order.
    if ((packet->flags & AV_PKT_FLAG_KEY) == 0) throw std::runtime_error("the FFV1 encoder coded a picture from the one before");
    return packet;
  }

 private:
  std::mutex mutex_;
  LibavPictureEncoder encoder_;
};

namespace {

class LentPictureEncoder final : public SinglePictureEncoder {
 public:
  explicit LentPictureEncoder(std::shared_ptr<SharedPictureEncoder> shared) : shared_(std::move(shared)) {}
  media::PacketPtr EncodeAlone(const AVFrame* picture) override { return shared_->EncodeAlone(picture); }

 private:
  std::shared_ptr<SharedPictureEncoder> shared_;
};

}  // namespace

PictureEncoding::PictureEncoding(const VideoCodecChoice& codec, const PictureStreamFormat& format)
    : codec_(CodingOf(codec, format.fieldOrder, format.colour.transfer)),
      format_(format),
      codecFormat_(CodecFormatAt(codec_, format.size, format.rate)),
      onRenderThreads_(EncodersOnRenderThreads(codec_, format)) {
  if (codec_.coding == PictureCoding::kOwn) {
    if (!MatchJoined()) description_ = DescriptionOf(*OwnEncoderDescription().get());
  } else if (onRenderThreads_ != 0) {
    if (codec_.coding == PictureCoding::kInStrips)
      codedStrips_ = std::make_shared<CodedStrips>(ProresPictureEncoder::StripsOf(format_.size).size());
    // Opened only to describe the stream: its buffers for the codec's worst
    // case (DNx's rate-control table: 67 MB at 1920 x 1080) go at once.
    description_ = DescriptionOf(*OpenEncoder(1, format_.size).get());
  } else {
    media::CodecContext encoder = OpenEncoder(InOrderThreads(), format_.size);
    description_ = DescriptionOf(*encoder.get());
    inOrder_ = std::make_unique<InOrderPictureEncoder>(std::move(encoder));
  }
}

PictureEncoding::~PictureEncoding() = default;

AVRational PictureEncoding::timeBase() const { return {format_.rate.frameDuration, format_.rate.timeScale}; }

int PictureEncoding::InOrderThreads() const {
  // The codec's format at this size, or the codec, may fix the count, when its bytes depend on it.
  if (codecFormat_ && codecFormat_->threads != 0) return codecFormat_->threads;
  if (codec_.fixedThreads != 0) return codec_.fixedThreads;
  return static_cast<int>(std::clamp(format_.threads, 1u, kMostEncoderThreads));
}

// Where fewer encoders fit than the threads would feed (DNx beyond 1280 x
// 720), each codes a picture on its codec's slice threads, as many as its
// share of the render's threads: at 4096 x 2160 one DNx encoder on one thread
// held a render to 4.6 s on 3 to 7 threads (9.3 s on 1), on its share 2.7 s.
// libavcodec's DNx writes the same bytes on any count.
int PictureEncoding::WholeEncoderThreads() const {
  const AVCodec* encoder = media::FindEncoder(codec_.encoder);
  if ((encoder->capabilities & AV_CODEC_CAP_SLICE_THREADS) == 0) return 1;
  return static_cast<int>(std::clamp(std::max(format_.threads, 1u) / std::max(onRenderThreads_, 1u), 1u, kMostEncoderThreads));
}

media::CodecContext PictureEncoding::NewCodec(FrameSize size) const {
  media::CodecContext video(avcodec_alloc_context3(media::FindEncoder(codec_.encoder)));
  if (!video) throw std::runtime_error("out of memory for an encoder");
  AVCodecContext* codec = video.get();
  // No encoder name or version in the stream, so that runs give the same bytes.
  codec->flags |= AV_CODEC_FLAG_BITEXACT;
  if (format_.globalHeader) codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  codec->width = size.width;
  codec->height = size.height;
  codec->pix_fmt = codec_.pixelFormat;
  codec->time_base = timeBase();
  codec->framerate = {format_.rate.timeScale, format_.rate.frameDuration};
  codec->sample_aspect_ratio = RationalOf(format_.aspect);
  codec->color_primaries = format_.colour.primaries;
  codec->color_trc = format_.colour.transfer;
  codec->colorspace = format_.colour.matrix;
  codec->color_range = format_.colour.range;
  codec->chroma_sample_location = AVCHROMA_LOC_LEFT;
  codec->field_order = format_.fieldOrder;
  // Each frame coded as two fields where the codec can (ProRes, DNxHD, x264's MBAFF).
  if (Interlaced(format_.fieldOrder)) codec->flags |= AV_CODEC_FLAG_INTERLACED_DCT;
  if (codec_.intraOnly) codec->gop_size = 1;
  return video;
}

media::CodecContext PictureEncoding::OpenEncoder(int threads, FrameSize size) const {
  const AVCodec* encoder = media::FindEncoder(codec_.encoder);
  media::CodecContext video = NewCodec(size);
  AVCodecContext* codec = video.get();
  codec->thread_count = threads;
  // A picture coded alone is handed back at once: frame threads would hold it back.
  if (codec_.intraOnly) codec->thread_type = FF_THREAD_SLICE;
  const std::optional<CodecFormat>& format = codecFormat_;
  if (format && format->bitRate != 0) codec->bit_rate = format->bitRate;
  for (const EncoderOptions options : {codec_.options, format ? format->options : EncoderOptions{}})
    for (const auto& [name, value] : options)
      Check(av_opt_set(codec, name, value, AV_OPT_SEARCH_CHILDREN), std::string("cannot set ") + name);
  if (format_.profile)
    Check(av_opt_set(codec, "profile", format_.profile->c_str(), AV_OPT_SEARCH_CHILDREN), "cannot set the profile");
  SetFieldOrderOptions(*codec, format_.fieldOrder);
  CheckOpened(avcodec_open2(codec, encoder, nullptr), PixelsOf(size),
              std::string("cannot open the ") + codec_.name + " encoder at " + std::to_string(size.width) + "x" +
                  std::to_string(size.height));
  return video;
}

media::CodecContext PictureEncoding::OwnEncoderDescription() const {
  if (codec_.pixelFormat != Ffv1PictureEncoder::kPixelFormat || onRenderThreads_ == 0)
    throw std::logic_error(std::string("tessaly's own encoder cannot code ") + codec_.name + " here");
  media::CodecContext video = NewCodec(format_.size);
  video->bits_per_raw_sample = ffv1::kBitsPerSample;
  SetFfv1Configuration(*video.get());
  return video;
}

bool PictureEncoding::MatchJoined() {
  const AVCodecParameters* joins = format_.joins;
  if (joins == nullptr || joins->codec_id != AV_CODEC_ID_FFV1) return false;
  if (media::RecordBytes(*DescriptionOf(*OwnEncoderDescription().get()).get()) == media::RecordBytes(*joins)) return false;
  const auto pixels = static_cast<AVPixelFormat>(joins->format);
  if (pixels == AV_PIX_FMT_NONE) return false;
  VideoCodecChoice libav = codec_;
  libav.pixelFormat = pixels;
  libav.coding = PictureCoding::kWhole;
  const VideoCodecChoice own = std::exchange(codec_, libav);
  std::optional<media::CodecContext> opened = media::OpenFfv1Matching(*joins, [this] { return NewCodec(format_.size); });
  if (!opened) {
    codec_ = own;
    return false;
  }
  description_ = DescriptionOf(*opened->get());
  // One encoder for the head and the tail, lent to the render threads in
  // turn: each zeroes a worst-case packet buffer of 148 bytes a pixel, so
  // that a master's peak grows by 1.2 GB at 3840 x 2160 (300 MB at 1080p)
  // with one, and by as much again with each more.
  matched_ = std::make_shared<SharedPictureEncoder>(std::move(*opened));
  onRenderThreads_ = 1;
  return true;
}

std::unique_ptr<PictureEncoder> PictureEncoding::NewEncoder() const {
  if (matched_) return std::make_unique<LentPictureEncoder>(matched_);
  switch (codec_.coding) {
    case PictureCoding::kOwn: return std::make_unique<Ffv1PictureEncoder>();
    case PictureCoding::kInStrips:
      return std::make_unique<ProresPictureEncoder>(format_.size, [this](FrameSize size) { return OpenEncoder(1, size); },
                                                    codedStrips_);
    case PictureCoding::kWhole: break;
  }
  return std::make_unique<LibavPictureEncoder>(OpenEncoder(WholeEncoderThreads(), format_.size));
}

std::unique_ptr<PictureEncoder> PictureEncoding::TakeInOrderEncoder() {
  if (!inOrder_) throw std::logic_error("no encoder of pictures in frame order to take");
  return std::move(inOrder_);
}

}  // namespace tessaly
