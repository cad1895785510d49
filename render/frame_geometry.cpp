#include "render/frame_geometry.h"

#include <limits>

namespace tallyreel {
namespace {

constexpr std::int64_t kInt32Max = std::numeric_limits<std::int32_t>::max();

// Negates with wrap-around, as the offset of the origin does.
std::int32_t WrappingNegate(std::int32_t value) {
  return static_cast<std::int32_t>(0u - static_cast<std::uint32_t>(value));
}

// The address is asked for under a lock, as painting asks for it.
bool HasPixels(Frix buffer) {
  frixLockPixels(buffer);
  const host::PixelLock lock(buffer);
  return frixGetPixels(buffer) != nullptr;
}

}  // namespace

std::int64_t MaskRowBytes(std::int64_t width) { return ((4 * width + 7) / 8 + 1) / 2 * 2; }

std::optional<FrameGeometry> MeasureFrame(std::int32_t width, std::int32_t height, std::uint32_t aspect) {
  if (width <= 0 || height <= 0) return std::nullopt;
  if (4 * std::int64_t{width} > kInt32Max || 4 * std::int64_t{height} > kInt32Max) return std::nullopt;
  const std::int64_t rowBytes = MaskRowBytes(width);
  const std::int64_t byteCount = rowBytes * 4 * height;
  if (byteCount > kInt32Max) return std::nullopt;

  const auto numerator = static_cast<std::uint16_t>(aspect >> 16);
  const auto denominator = static_cast<std::uint16_t>(aspect & 0xFFFF);
  // A zero numerator would scale by an infinite reciprocal; it is as
  // meaningless as a zero denominator, and both are drawn as square pixels.
  const bool scaled = numerator != 0 && denominator != 0;
  const float par = scaled ? static_cast<float>(numerator) / static_cast<float>(denominator) : 1.0f;
  const float drawWidth = static_cast<float>(width) * par + 0.5f;
  if (!(drawWidth < 2147483648.0f)) return std::nullopt;

  return FrameGeometry{width,
                       height,
                       static_cast<std::int32_t>(drawWidth),
                       par,
                       scaled,
                       static_cast<std::int32_t>(rowBytes),
                       static_cast<std::int32_t>(byteCount)};
}

std::optional<FrameGeometry> MeasureDestination(Frix buffer) {
  tsRect bounds{};
  frixGetBounds(buffer, &bounds);
  tsOffsetRect(&bounds, WrappingNegate(bounds.left), WrappingNegate(bounds.top));
  std::optional<FrameGeometry> geometry = MeasureFrame(bounds.right, bounds.bottom, frixGetPixelAspectRatio(buffer));
  if (geometry && frixGetRowbytes(buffer) < 4 * std::int64_t{geometry->width}) return std::nullopt;
  if (geometry && !HasPixels(buffer)) return std::nullopt;
  return geometry;
}

}  // namespace tallyreel
