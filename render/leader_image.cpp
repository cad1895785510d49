#include "render/leader_image.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>

#include "base/module_state.h"
#include "base/result_codes.h"
#include "cache/fetch_or_make.h"
#include "cache/frame_cache.h"
#include "render/image_blend.h"
#include "render/kept_by_key.h"
#include "render/raw_block.h"

namespace tallyreel {
namespace {

// Truncates toward zero; a numeral picture of odd proportions can ask for
// more than 32 bits, and the raster clips whatever lies outside it anyway.
std::int32_t TruncateToInt32(double value) {
  constexpr double kLimit = 2147483648.0;
  if (value >= kLimit) return std::numeric_limits<std::int32_t>::max();
  if (value <= -kLimit) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(value);
}

host::FrixRef FetchMask(const FrixCacheSuite* cache, const LeaderFrameKey& key, std::size_t byteCount) {
  host::FrixRef mask;
  cache->FetchFrame(key.text, mask.out());
  // Something shorter than a mask under this key is not this mask.
  if (mask && RawBlockBytes(mask.get(), byteCount).empty()) mask.reset();
  return mask;
}

host::FrixRef MakeMask(FrameDrawContext& context, const char* name, bool isNumeral) {
  const auto byteCount = static_cast<std::uint32_t>(context.maskByteCount());
  host::FrixRef mask = NewRawBlock(byteCount);
  if (mask && !RasterizeLeaderImage(context, name, RawBlockBytes(mask.get(), byteCount), isNumeral)) mask.reset();
  return mask;
}

// The frame pixels under a rectangle of the 4x raster, within the frame.
MaskBounds FramePixelsUnder(const host::RasterRect& place, std::int32_t width, std::int32_t height) {
  const auto clamp = [](std::int64_t value, std::int32_t limit) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, 0, limit));
  };
  const std::int64_t right = std::int64_t{place.left} + place.width;
  const std::int64_t bottom = std::int64_t{place.top} + place.height;
  return {clamp(place.left, 4 * width) / 4, clamp(place.top, 4 * height) / 4, (clamp(right, 4 * width) + 3) / 4,
          (clamp(bottom, 4 * height) + 3) / 4};
}

// A numeral's mask is clear outside its picture's rectangle, which is cheap
// to measure and spares the blend most of the mask; a card covers the frame.
MaskBounds ImageBounds(const char* name, std::int32_t width, std::int32_t height, bool isNumeral) {
  if (!isNumeral) return {};
  const host::LoadedPicture picture = host::LoadPicture(RecordedModuleHandle(), name);
  if (!picture.bitmap) return {};
  return FramePixelsUnder(ImageRectangle(host::MeasurePicture(picture.bitmap.get()), width, height, true), width,
                          height);
}

// The images' coverages this process has measured, within a byte bound of
// their own: the host's cache holds only one or two of their masks at
// 3840 x 2160 (16.6 MB each), so that a mask was made again each time its
// image came back. A coverage is a byte a covered pixel.
using KeptImages = KeptByKey<MaskCoverage>;

KeptImages& TheKeptImages() {
  static KeptImages kept(std::numeric_limits<std::size_t>::max(), std::size_t{64} << 20);
  return kept;
}

// The identity of an image's coverage: its mask's, whatever the colour.
LeaderFrameKey ComputeKeptImageKey(const char* name, std::int32_t width, std::int32_t height, bool isNumeral) {
  static constexpr char kPrefix[] = "KeptImage";
  const std::uint8_t numeralFlag = isNumeral ? 1 : 0;
  return HashCacheKey({
      {kPrefix,      sizeof kPrefix - 1},
      {name,         name != nullptr ? std::strlen(name) : 0},
      {&width,       sizeof width},
      {&height,      sizeof height},
      {&numeralFlag, sizeof numeralFlag},
  });
}

// The mask, from the host's cache or rasterised and stored there, measured.
KeptImages::Held MeasureImage(FrameDrawContext& context, const char* name, std::uint32_t color, bool isNumeral) {
  const LeaderFrameKey key = ComputeImageKey(name, context.width(), context.height(), isNumeral, color);
  const FrixCacheSuite* cache = GetFrameCacheSuite();
  const auto byteCount = static_cast<std::size_t>(context.maskByteCount());
  // A mask that could not be made is not stored, so the next frame tries again.
  const host::FrixRef mask = FetchOrMake(
      cache != nullptr ? std::optional(key) : std::nullopt, [&] { return FetchMask(cache, key, byteCount); },
      [&] { return MakeMask(context, name, isNumeral); },
      [&](const host::FrixRef& made) { cache->StoreFrame(key.text, made.get()); });
  if (!mask) return nullptr;
  return std::make_shared<const MaskCoverage>(
      MeasureMaskCoverage(RawBlockBytes(mask.get(), byteCount), context.maskRowBytes(), context.width(),
                          context.height(), ImageBounds(name, context.width(), context.height(), isNumeral)));
}

}  // namespace

LeaderFrameKey ComputeImageKey(const char* name, std::int32_t width, std::int32_t height, bool isNumeral,
                               std::uint32_t color) {
  const std::uint8_t numeralFlag = isNumeral ? 1 : 0;
  return HashCacheKey({
      {name,         name != nullptr ? std::strlen(name) : 0},  // the name's characters, no terminator
      {&width,       sizeof width},
      {&height,      sizeof height},
      {&numeralFlag, sizeof numeralFlag},
      {&color,       sizeof color},  // although the mask does not depend on it
  });
}

host::RasterRect ImageRectangle(host::PictureSize picture, std::int32_t width, std::int32_t height, bool isNumeral) {
  const double w = 4.0 * width;
  const double h = 4.0 * height;
  if (!isNumeral || picture.height == 0) return {0, 0, TruncateToInt32(w), TruncateToInt32(h)};
  const double scaledHeight = 0.8 * h;
  const double scaledWidth = picture.width * (scaledHeight / picture.height);
  return {TruncateToInt32(w * 0.5 - scaledWidth * 0.5), TruncateToInt32(h * 0.1), TruncateToInt32(scaledWidth),
          TruncateToInt32(scaledHeight)};
}

bool RasterizeLeaderImage(FrameDrawContext& context, const char* name, std::span<std::uint8_t> mask, bool isNumeral) {
  const host::RasterBitmapHandle raster = context.maskBitmap();
  if (raster == nullptr) return false;
  host::ClearRaster(context.dc(), 4 * context.width(), 4 * context.height());
  const host::LoadedPicture picture = host::LoadPicture(RecordedModuleHandle(), name);
  if (picture.bitmap) {
    const host::RasterRect place =
        ImageRectangle(host::MeasurePicture(picture.bitmap.get()), context.width(), context.height(), isNumeral);
    if (!host::StretchPicture(context.dc(), picture.bitmap.get(), place)) return false;
  } else if (!picture.noSuchPicture) {
    return false;
  }
  return host::ReadRasterBits(raster, mask);
}

std::int32_t DrawLeaderImage(FrameDrawContext& context, const char* name, std::uint32_t color, bool isNumeral) {
  const LeaderFrameKey key = ComputeKeptImageKey(name, context.width(), context.height(), isNumeral);
  KeptImages& kept = TheKeptImages();
  const KeptImages::Held coverage =
      FetchOrMake(std::optional(key), [&] { return kept.Find(key); },
                  [&] { return MeasureImage(context, name, color, isNumeral); },
                  [&](const KeptImages::Held& made) { kept.Keep(key, made, made->Bytes()); });
  if (!coverage) return resultDrawFailed;
  BlendMaskCoverage(context.frame(), *coverage, context.width(), context.height(), color);
  return resultOk;
}

void ForgetKeptImages() { TheKeptImages().Forget(); }

}  // namespace tallyreel
