#include "tessaly/media/picture_converter.h"

extern "C" {
#include <libavutil/pixdesc.h>
}

#include <oneapi/tbb/parallel_for.h>
#include <oneapi/tbb/task_arena.h>

#include <stdexcept>

namespace tessaly {
namespace {

// Exact arithmetic, so the pictures do not depend on the machine's vector units.
constexpr int kScalerFlags = SWS_BICUBIC | SWS_ACCURATE_RND | SWS_BITEXACT | SWS_FULL_CHR_H_INP;

std::vector<PictureBand> BandsFor(FrameSize size, AVPixelFormat format) {
  const AVPixFmtDescriptor* descriptor = av_pix_fmt_desc_get(format);
  if (descriptor == nullptr) throw std::logic_error("a picture of no pixel format");
  if (descriptor->log2_chroma_h != 0) return {{0, size.height}};
  return PictureBands(size.height);
}

}  // namespace

media::Scaler NewFrameScaler(FrameSize size, AVPixelFormat format, const ColourTags& tags) {
  media::Scaler scaler(sws_getContext(size.width, size.height, AV_PIX_FMT_BGR0, size.width, size.height, format,
                                      kScalerFlags, nullptr, nullptr, nullptr));
  if (!scaler) throw std::runtime_error("cannot convert frames to " + std::string(av_get_pix_fmt_name(format)));
  // Full-range R'G'B' in, Y'CbCr out in the file's range.
  const int* matrix = sws_getCoefficients(tags.scalerMatrix);
  const int fullRangeOut = tags.range == AVCOL_RANGE_JPEG ? 1 : 0;
  if (sws_setColorspaceDetails(scaler.get(), matrix, 1, matrix, fullRangeOut, 0, 1 << 16, 1 << 16) < 0)
    throw std::runtime_error("cannot set the colour matrix of the conversion");
  return scaler;
}

void TagPicture(AVFrame* picture, const ColourTags& tags, AVRational aspect) {
  picture->color_primaries = tags.primaries;
  picture->color_trc = tags.transfer;
  picture->colorspace = tags.matrix;
  picture->color_range = tags.range;
  picture->chroma_location = AVCHROMA_LOC_LEFT;
  picture->sample_aspect_ratio = aspect;
}

PictureConverter::PictureConverter(FrameSize size, AVPixelFormat format, PixelAspect aspect, const ColourTags& tags)
    : size_(size),
      format_(format),
      aspect_(RationalOf(aspect)),
      tags_(tags),
      bands_(BandsFor(size, format)) {
  for (const PictureBand& band : bands_) scalers_.push_back(NewFrameScaler({size.width, band.height}, format, tags_));
}

const AVFrame* PictureConverter::Convert(Frix frame) {
  if (!picture_ || av_frame_is_writable(picture_.get()) == 0) {
    picture_.reset(av_frame_alloc());
    if (!picture_) throw std::runtime_error("out of memory for a picture");
    picture_->format = format_;
    picture_->width = size_.width;
    picture_->height = size_.height;
    if (av_frame_get_buffer(picture_.get(), 0) < 0) throw std::runtime_error("out of memory for a picture");
    TagPicture(picture_.get(), tags_, aspect_);
  }
  const auto* pixels = static_cast<const std::uint8_t*>(frixGetPixels(frame));
  const int rowbytes = frixGetRowbytes(frame);
  const auto convert = [&](std::size_t i) {
    const PictureBand band = bands_[i];
    // The frame's rows run bottom-up: start at the band's last row and step back.
    const std::uint8_t* source[] = {pixels + static_cast<std::ptrdiff_t>(size_.height - 1 - band.top) * rowbytes};
    const int strides[] = {-rowbytes};
    std::uint8_t* target[AV_NUM_DATA_POINTERS];
    PlanesAtBand(*picture_.get(), band, target);
    sws_scale(scalers_[i].get(), source, strides, 0, band.height, target, picture_->linesize);
  };
  // Isolated, so that a thread waiting here for the other bands takes on no
  // other frame's work, which could wait in turn for this converter.
  if (bands_.size() == 1) convert(0);
  else tbb::this_task_arena::isolate([&] { tbb::parallel_for(std::size_t{0}, bands_.size(), convert); });
  return picture_.get();
}

}  // namespace tessaly
