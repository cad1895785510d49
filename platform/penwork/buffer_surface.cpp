#include "platform/penwork/buffer_surface.h"

#include <algorithm>
#include <new>
#include <utility>

#include "platform/penwork/buffer_layout.h"
#include "platform/penwork/clip.h"
#include "platform/penwork/paint.h"
#include "platform/penwork/path.h"

namespace penwork::internal {
namespace {

constexpr double kMiterLimit = 10;  // cairo's own default, stated so that the stroke reach below holds
// A pixel of coverage beyond the edge, and a pixel more for rounding.
constexpr double kFillReach = 2;
// Beyond this a wider pen is cut as if it were this wide: past any frame size, and still far inside
// cairo's fixed-point range.
constexpr double kMostStrokeReach = 1 << 20;

Box ReachBox(int width, int height, double reach) { return {-reach, -reach, width + reach, height + reach}; }

// How far from its outline a stroke can paint: half the pen, stretched, times the longest mitre.
double StrokeReach(double penWidth, const Affine& toDevice) {
  const double reach = penWidth * toDevice.LargestStretch() * kMiterLimit / 2 + kFillReach;
  return std::min(reach, kMostStrokeReach);
}

cairo_matrix_t CairoMatrix(const Affine& affine) {
  cairo_matrix_t matrix;
  cairo_matrix_init(&matrix, affine.xx, affine.yx, affine.xy, affine.yy, affine.x0, affine.y0);
  return matrix;
}

void AddOutline(cairo_t* context, const Outline& outline) {
  for (const Figure& figure : outline) {
    cairo_move_to(context, figure.points.front().x, figure.points.front().y);
    for (auto point = figure.points.begin() + 1; point != figure.points.end(); ++point) {
      cairo_line_to(context, point->x, point->y);
    }
    if (figure.closed) cairo_close_path(context);
  }
}

}  // namespace

SurfaceP BufferSurface::Make(std::uint32_t width, std::uint32_t height, std::int32_t rowBytes,
                             std::int32_t pixelFormat, void* topRow, RefP keepAlive) {
  if (TakeSurfaceFault() || !IsUsableBuffer(width, height, rowBytes, pixelFormat, topRow)) return nullptr;
  // Beyond this cairo refuses the size anyway; the check keeps the conversions below exact.
  if (width > 32767 || height > 32767) return nullptr;
  const int columns = static_cast<int>(width), rows = static_cast<int>(height);
  // cairo's RGB24 is a native-endian 0x00RRGGBB word: on this little-endian target, bytes b, g, r, x.
  CairoSurface pixels(cairo_image_surface_create_for_data(static_cast<unsigned char*>(topRow), CAIRO_FORMAT_RGB24,
                                                          columns, rows, rowBytes));
  if (cairo_surface_status(pixels.get()) != CAIRO_STATUS_SUCCESS) return nullptr;
  return SurfaceP(new BufferSurface(std::move(pixels), columns, rows, std::move(keepAlive)));
}

BufferSurface::BufferSurface(CairoSurface pixels, int width, int height, RefP keepAlive)
    : keepAlive_(std::move(keepAlive)), pixels_(std::move(pixels)), width_(width), height_(height) {}

template <class Finish>
void BufferSurface::Draw(const Outline& outline, const ColorRGBA& colour, Finish&& finish) {
  if (outline.empty()) return;
  // The caller writes into these pixels between our calls.
  cairo_surface_mark_dirty(pixels_.get());
  // A fresh context per call, so that an error in one call cannot stop every later one.
  CairoContext context(cairo_create(pixels_.get()));
  cairo_set_antialias(context.get(), antialias_ ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
  cairo_set_source_rgba(context.get(), colour.red, colour.green, colour.blue, colour.alpha);
  AddOutline(context.get(), outline);
  finish(context.get());
  const cairo_status_t status = cairo_status(context.get());
  context.reset();
  cairo_surface_flush(pixels_.get());
  if (status == CAIRO_STATUS_NO_MEMORY) throw std::bad_alloc();
}

void BufferSurface::FillPath(const BrushInterface& brush, const PathInterface& path, std::int32_t mode) {
  const auto* ours = dynamic_cast<const Path*>(&path);
  const auto* paint = dynamic_cast<const Brush*>(&brush);
  if (ours == nullptr || paint == nullptr || !toDevice_.IsInvertible()) return;
  const Outline outline = CutForFill(TraceOutline(ours->Segments(), toDevice_), ReachBox(width_, height_, kFillReach));
  Draw(outline, paint->Colour(), [mode](cairo_t* context) {
    cairo_set_fill_rule(context, mode == 0 ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
    cairo_fill(context);
  });
}

void BufferSurface::StrokePath(const PenInterface& pen, const PathInterface& path) {
  const auto* ours = dynamic_cast<const Path*>(&path);
  const auto* paint = dynamic_cast<const Pen*>(&pen);
  if (ours == nullptr || paint == nullptr || !toDevice_.IsInvertible() || paint->Width() == 0) return;
  const Box reach = ReachBox(width_, height_, StrokeReach(paint->Width(), toDevice_));
  const Outline outline = CutForStroke(TraceOutline(ours->Segments(), toDevice_), reach);
  Draw(outline, paint->Colour(), [this, paint](cairo_t* context) {
    // The outline is already in device pixels; the matrix set now only shapes the pen.
    const cairo_matrix_t matrix = CairoMatrix(toDevice_);
    cairo_set_matrix(context, &matrix);
    cairo_set_line_width(context, paint->Width());
    cairo_set_line_cap(context, CAIRO_LINE_CAP_BUTT);
    cairo_set_line_join(context, CAIRO_LINE_JOIN_MITER);
    cairo_set_miter_limit(context, kMiterLimit);
    cairo_stroke(context);
  });
}

void BufferSurface::SetTransform(const Matrix& matrix) {
  toDevice_ = {matrix.m[0][0], matrix.m[0][1], matrix.m[1][0], matrix.m[1][1], matrix.m[2][0], matrix.m[2][1]};
}

void BufferSurface::SetSurfaceOption(bool on) { antialias_ = on; }

}  // namespace penwork::internal
