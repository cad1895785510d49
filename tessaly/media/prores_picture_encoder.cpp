#include "tessaly/media/prores_picture_encoder.h"

extern "C" {
#include <libavutil/imgutils.h>
}

#include <oneapi/tbb/parallel_for.h>
#include <oneapi/tbb/task_arena.h>

#include <algorithm>
#include <mutex>
#include <stdexcept>

namespace tessaly {
namespace {

// ProRes codes 16 x 16 macroblocks, in slices along each row of them.
constexpr int kMacroblockRows = 16;

void Check(int result, const char* what) { media::CheckAv(result, what); }

std::span<const std::uint8_t> BytesOf(const AVPacket& packet) {
  return {packet.data, static_cast<std::size_t>(packet.size)};
}

// The quantiser the encoder codes a picture's first slice from: a flat
// picture's slice is far below its size's target there, so it keeps it.
int StartingQuantiser(const ProresPictureEncoder::Opener& open) {
  constexpr FrameSize kProbe{kMacroblockRows, kMacroblockRows};
  media::CodecContext codec = open(kProbe);
  media::FramePtr flat(av_frame_alloc());
  if (!flat) throw std::runtime_error("memory ran out: a ProRes picture");
  flat->width = kProbe.width;
  flat->height = kProbe.height;
  flat->format = codec->pix_fmt;
  LibavPictureEncoder encoder(std::move(codec));
  Check(av_frame_get_buffer(flat.get(), 0), "cannot make a ProRes picture");
  const std::ptrdiff_t linesizes[4] = {flat->linesize[0], flat->linesize[1], flat->linesize[2], flat->linesize[3]};
  Check(av_image_fill_black(flat->data, linesizes, static_cast<AVPixelFormat>(flat->format), AVCOL_RANGE_MPEG, kProbe.width,
                            kProbe.height),
        "cannot make a ProRes picture");
  const media::PacketPtr packet = encoder.EncodeAlone(flat.get());
  return PartsOfProresFrame(BytesOf(*packet.get())).lastQuantiser;
}

// A band of a picture's rows, sharing its buffers.
void ViewRows(const AVFrame& picture, PictureBand band, AVFrame& rows) {
  Check(av_frame_ref(&rows, &picture), "cannot code a strip of a picture");
  rows.height = band.height;
  PlanesAtBand(picture, band, rows.data);
}

}  // namespace

ProresPictureEncoder::Strip::Strip(PictureBand where, media::CodecContext codec)
    : band(where), encoder(std::move(codec)), rows(av_frame_alloc()) {
  if (!rows) throw std::runtime_error("memory ran out: a strip of a ProRes picture");
}

std::vector<PictureBand> ProresPictureEncoder::StripsOf(FrameSize size) { return PictureBands(size.height); }

ProresPictureEncoder::ProresPictureEncoder(FrameSize size, Opener open, std::shared_ptr<CodedStrips> kept)
    : size_(size), open_(std::move(open)), startQuantiser_(StartingQuantiser(open_)), kept_(std::move(kept)) {
  const std::vector<PictureBand> bands = StripsOf(size);
  strips_.reserve(bands.size());
  for (const PictureBand& band : bands) strips_.emplace_back(band, open_({size.width, band.height}));
}

void ProresPictureEncoder::CodeStrip(const AVFrame& picture, std::size_t index) {
  Strip& strip = strips_[index];
  StripContent content;
  if (kept_) {
    content = ContentOf(picture, strip.band);
    if ((strip.packet = kept_->Find(index, content))) return;
  }
  {
    // The rows let go on every path, so that the converter can write its next frame in place.
    const std::unique_ptr<AVFrame, decltype(&av_frame_unref)> release(strip.rows.get(), &av_frame_unref);
    ViewRows(picture, strip.band, *strip.rows.get());
    strip.packet = strip.encoder.EncodeAlone(strip.rows.get());
  }
  if (kept_) kept_->Keep(index, content, *strip.packet.get());
}

media::PacketPtr ProresPictureEncoder::EncodeAlone(const AVFrame* picture) {
  if (picture->width != size_.width || picture->height != size_.height)
    throw std::logic_error("a ProRes picture of another size than its encoder's");
  if (strips_.size() == 1) return strips_.front().encoder.EncodeAlone(picture);
  // Isolated, so that a thread waiting here for the other strips takes on no
  // other frame's work, which could wait in turn for this encoder.
  tbb::this_task_arena::isolate([&] {
    tbb::parallel_for(std::size_t{0}, strips_.size(), [&](std::size_t i) { CodeStrip(*picture, i); });
  });
  media::PacketPtr joined = Join();
  return joined ? std::move(joined) : EncodeWhole(picture);
}

media::PacketPtr ProresPictureEncoder::Join() {
  parts_.clear();
  try {
    for (const Strip& strip : strips_) parts_.push_back(PartsOfProresFrame(BytesOf(*strip.packet.get())));
  } catch (const std::runtime_error&) {
    return {};  // a strip's frame not laid out as the join reads it
  }
  // Each slice is coded from the quantiser the slice before it ended on, a
  // strip's first from the picture's starting one: where the slice above a
  // seam ended on another, the strip below is not what the whole picture's
  // coding makes of it.
  for (std::size_t i = 0; i + 1 < parts_.size(); ++i)
    if (parts_[i].lastQuantiser != startQuantiser_) return {};
  return JoinProresStrips(parts_, size_.height);
}

media::PacketPtr ProresPictureEncoder::EncodeWhole(const AVFrame* picture) const {
  // One at a time in the process, opened for the picture alone: its packet
  // buffer is the whole frame's worst case, for a picture busy enough at a
  // seam to need a coarser quantiser than a picture starts on, which a
  // leader's cards, target and numerals seldom are (never at 1920 x 1080 and
  // 3840 x 2160), or for strips an encoder coded unlike each other.
  static std::mutex one;
  const std::lock_guard hold(one);
  LibavPictureEncoder whole(open_(size_));
  return whole.EncodeAlone(picture);
}

}  // namespace tessaly
