/*
 * Gives the drawing tests a pixel buffer in memory and short helpers that paint on it. Canvas owns
 * the words, and Drawing puts a surface over that same memory, so the canvas must outlive the
 * drawing. Tests paint through Drawing, then read pixels back from the canvas or ask whether the
 * guard border was hit.
 */
#include "tests/platform/penwork/canvas.h"

#include <algorithm>

namespace penwork::test {

// All words start as guard, and the loop then overwrites the picture, leaving the border. A 16 by
// 12 canvas has a stride of 22 and 22 * 18 = 396 words.
Canvas::Canvas(int width, int height)
    : width_(width),
      height_(height),
      stride_(width + 2 * kBorder),
      words_(static_cast<std::size_t>(stride_ * (height + 2 * kBorder)), kGuard) {
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) Set(x, y, kBackground);
  }
}

bool Canvas::GuardIntact() const {
  for (std::size_t i = 0; i < words_.size(); ++i) {
    // Rows count from the start of memory here, not from the picture's top; the border is equally
    // wide on both sides, so the flip makes no difference.
    const int row = static_cast<int>(i) / stride_, column = static_cast<int>(i) % stride_;
    const bool inside = row >= kBorder && row < kBorder + height_ && column >= kBorder && column < kBorder + width_;
    if (!inside && words_[i] != kGuard) return false;
  }
  return true;
}

int Canvas::TouchedCount() const {
  int touched = 0;
  for (int y = 0; y < height_; ++y) {
    for (int x = 0; x < width_; ++x) touched += WordAt(x, y) != kBackground;
  }
  return touched;
}

Drawing::Drawing(Canvas& canvas) : supplier(NewOSSupplier()) {
  // The surface then stays empty, which tests assert against before they draw.
  if (supplier == nullptr) return;
  surface = supplier->NewBufferSurface(static_cast<std::uint32_t>(canvas.Width()),
                                       static_cast<std::uint32_t>(canvas.Height()), canvas.RowBytes(),
                                       kPixelFormatBGRX, canvas.TopRow(), nullptr);
  if (surface) surface->SetSurfaceOption(true);
}

PathP Drawing::Path(const std::function<void(PathInterface&)>& build) const {
  PathP path = supplier->NewPath();
  build(*path);
  return path;
}

// The figure is left open: a fill covers the whole rectangle, but a stroke omits the left side.
PathP Drawing::Rectangle(float left, float top, float right, float bottom) const {
  return Path([&](PathInterface& path) {
    path.MoveTo({left, top});
    path.LineTo({right, top});
    path.LineTo({right, bottom});
    path.LineTo({left, bottom});
  });
}

void Drawing::Fill(Rgb rgb, const PathP& path, std::int32_t mode, float alpha) const {
  surface->FillPath(*supplier->NewBrush(Colour(rgb, alpha)), *path, mode);
}

void Drawing::Stroke(Rgb rgb, float width, const PathP& path) const {
  surface->StrokePath(*supplier->NewPen(Colour(rgb), width), *path);
}

bool Between(Rgb seen, Rgb a, Rgb b) {
  // Compares channel by channel, because in the packed number a higher red would hide a wrong
  // blue. Taking min and max lets a and b come in either order.
  for (int shift : {0, 8, 16}) {
    const int s = (seen >> shift) & 0xFF, x = (a >> shift) & 0xFF, y = (b >> shift) & 0xFF;
    if (s < std::min(x, y) - 1 || s > std::max(x, y) + 1) return false;
  }
  return true;
}

}  // namespace penwork::test
