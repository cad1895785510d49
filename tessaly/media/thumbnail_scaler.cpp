#include "tessaly/media/thumbnail_scaler.h"

namespace tessaly::media {

std::optional<check::Thumbnail> ThumbnailScaler::FromFrame(const AVFrame& frame) {
  return Scale(frame.data, frame.linesize, static_cast<AVPixelFormat>(frame.format), frame.width, frame.height);
}

std::optional<check::Thumbnail> ThumbnailScaler::FromPixels(const std::uint8_t* firstRow, int stride, AVPixelFormat format,
                                                            int width, int height) {
  const std::uint8_t* planes[4] = {firstRow, nullptr, nullptr, nullptr};
  const int strides[4] = {stride, 0, 0, 0};
  return Scale(planes, strides, format, width, height);
}

std::optional<check::Thumbnail> ThumbnailScaler::Scale(const std::uint8_t* const planes[], const int strides[],
                                                       AVPixelFormat format, int width, int height) {
  using check::Thumbnail;
  SwsContext* context = sws_getCachedContext(scaler_.release(), width, height, format, Thumbnail::kSourceWidth,
                                             Thumbnail::kSourceHeight, AV_PIX_FMT_GRAY8, SWS_AREA, nullptr, nullptr,
                                             nullptr);
  scaler_.reset(context);
  if (!scaler_) return std::nullopt;
  std::uint8_t* target[4] = {luma_.data(), nullptr, nullptr, nullptr};
  const int targetStrides[4] = {Thumbnail::kSourceWidth, 0, 0, 0};
  if (sws_scale(context, planes, strides, 0, height, target, targetStrides) != Thumbnail::kSourceHeight) return std::nullopt;
  return check::AverageBlocks(luma_.data(), Thumbnail::kSourceWidth);
}

}  // namespace tessaly::media
