/*
 * Shrinks a picture to a small grey image with swscale, then averages that image's blocks into a
 * thumbnail. Both entry points lay their pixels out as the four-entry plane and stride arrays
 * swscale expects and end in Scale. The swscale context and the grey buffer are reused from call
 * to call, so one object serves one picture at a time.
 */
#include "tessaly/media/thumbnail_scaler.h"

extern "C" {
#include <libavutil/pixdesc.h>
}

namespace tessaly::media {

namespace {

// A planar Y'CbCr picture's luma plane alone, as the grey format of its depth:
// the thumbnail needs nothing else, and scaling one plane is a third of the work.
std::optional<AVPixelFormat> LumaPlaneFormat(AVPixelFormat format) {
  const AVPixFmtDescriptor* descriptor = av_pix_fmt_desc_get(format);
  // Plane 0 must read directly as little-endian grey samples: planar RGB has a colour there, and
  // P010 keeps its 10 bits shifted up by 6, so both are scaled whole instead.
  if (descriptor == nullptr || (descriptor->flags & (AV_PIX_FMT_FLAG_RGB | AV_PIX_FMT_FLAG_PAL | AV_PIX_FMT_FLAG_BE |
                                                     AV_PIX_FMT_FLAG_HWACCEL | AV_PIX_FMT_FLAG_BITSTREAM)) ||
      !(descriptor->flags & AV_PIX_FMT_FLAG_PLANAR) || descriptor->nb_components < 3 || descriptor->comp[0].plane != 0 ||
      descriptor->comp[0].shift != 0)
    return std::nullopt;
  switch (descriptor->comp[0].depth) {
    case 8: return AV_PIX_FMT_GRAY8;
    case 9: return AV_PIX_FMT_GRAY9LE;
    case 10: return AV_PIX_FMT_GRAY10LE;
    case 12: return AV_PIX_FMT_GRAY12LE;
    case 14: return AV_PIX_FMT_GRAY14LE;
    case 16: return AV_PIX_FMT_GRAY16LE;
    default: return std::nullopt;
  }
}

}  // namespace

std::optional<check::Thumbnail> ThumbnailScaler::FromFrame(const AVFrame& frame) {
  const auto format = static_cast<AVPixelFormat>(frame.format);
  if (const auto luma = LumaPlaneFormat(format)) {
    const std::uint8_t* planes[4] = {frame.data[0], nullptr, nullptr, nullptr};
    const int strides[4] = {frame.linesize[0], 0, 0, 0};
    return Scale(planes, strides, *luma, frame.width, frame.height);
  }
  return Scale(frame.data, frame.linesize, format, frame.width, frame.height);
}

std::optional<check::Thumbnail> ThumbnailScaler::FromPixels(const std::uint8_t* firstRow, int stride, AVPixelFormat format,
                                                            int width, int height) {
  // With a stride of -7680, row 2 is read at firstRow - 15360.
  const std::uint8_t* planes[4] = {firstRow, nullptr, nullptr, nullptr};
  const int strides[4] = {stride, 0, 0, 0};
  return Scale(planes, strides, format, width, height);
}

std::optional<check::Thumbnail> ThumbnailScaler::Scale(const std::uint8_t* const planes[], const int strides[],
                                                       AVPixelFormat format, int width, int height) {
  using check::Thumbnail;
  // sws_getCachedContext frees the context it is given when the size or format differs, so
  // ownership is released first; otherwise the reset below would free it twice.
  SwsContext* context = sws_getCachedContext(scaler_.release(), width, height, format, Thumbnail::kSourceWidth,
                                             Thumbnail::kSourceHeight, AV_PIX_FMT_GRAY8, SWS_AREA, nullptr, nullptr,
                                             nullptr);
  scaler_.reset(context);
  if (!scaler_) return std::nullopt;
  std::uint8_t* target[4] = {luma_.data(), nullptr, nullptr, nullptr};
  const int targetStrides[4] = {Thumbnail::kSourceWidth, 0, 0, 0};
  // After a short count, luma_ could still hold rows of the previous picture.
  if (sws_scale(context, planes, strides, 0, height, target, targetStrides) != Thumbnail::kSourceHeight) return std::nullopt;
  return check::AverageBlocks(luma_.data(), Thumbnail::kSourceWidth);
}

}  // namespace tessaly::media
