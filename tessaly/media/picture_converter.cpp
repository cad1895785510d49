#include "tessaly/media/picture_converter.h"

#include <stdexcept>

extern "C" {
#include <libavutil/pixdesc.h>
}

namespace tessaly {
namespace {

// Exact arithmetic, so the pictures do not depend on the machine's vector units.
constexpr int kScalerFlags = SWS_BICUBIC | SWS_ACCURATE_RND | SWS_BITEXACT | SWS_FULL_CHR_H_INP;

}  // namespace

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
      aspect_{static_cast<int>(aspect >> 16), static_cast<int>(aspect & 0xFFFF)},
      tags_(tags),
      scaler_(sws_getContext(size.width, size.height, AV_PIX_FMT_BGR0, size.width, size.height, format, kScalerFlags,
                             nullptr, nullptr, nullptr)) {
  if (!scaler_) throw std::runtime_error("cannot convert frames to " + std::string(av_get_pix_fmt_name(format)));
  // Full-range R'G'B' in, Y'CbCr out in the file's range.
  const int* matrix = sws_getCoefficients(tags_.scalerMatrix);
  const int fullRangeOut = tags_.range == AVCOL_RANGE_JPEG ? 1 : 0;
  if (sws_setColorspaceDetails(scaler_.get(), matrix, 1, matrix, fullRangeOut, 0, 1 << 16, 1 << 16) < 0)
    throw std::runtime_error("cannot set the colour matrix of the conversion");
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
  // The frame's rows run bottom-up: start at the last row and step back.
  const auto* pixels = static_cast<const std::uint8_t*>(frixGetPixels(frame));
  const int rowbytes = frixGetRowbytes(frame);
  const std::uint8_t* source[] = {pixels + static_cast<std::ptrdiff_t>(size_.height - 1) * rowbytes};
  const int strides[] = {-rowbytes};
  sws_scale(scaler_.get(), source, strides, 0, size_.height, picture_->data, picture_->linesize);
  return picture_.get();
}

}  // namespace tessaly
