// penwork: the host toolkit's 2D drawing interfaces, over caller-owned pixels.
#ifndef PENWORK_PENWORK_H
#define PENWORK_PENWORK_H

#include <cstdint>

#include <boost/intrusive_ptr.hpp>

#include "platform/kelcore/ref_counted.h"
#include "platform/penwork/export.h"

namespace penwork {

using kelcore::utility::RefCountedInterface;

struct ColorRGBA {
  float red = 0, green = 0, blue = 0, alpha = 1;
};

struct Point {
  float x = 0, y = 0;
};

// 3x3, row by row; a point maps as (x, y, 1) * m.
struct Matrix {
  float m[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
};

// 32-bit pixels: blue, green, red, then a byte with no colour.
inline constexpr std::int32_t kPixelFormatBGRX = 7;

class PenInterface : public RefCountedInterface {};
class BrushInterface : public RefCountedInterface {};

class PathInterface : public RefCountedInterface {
 public:
  virtual void MoveTo(Point point) = 0;
  virtual void LineTo(Point point) = 0;
  // Angles in degrees from the +x axis, positive sweeps clockwise on a y-down surface; a sweep of
  // 360 or more is a closed circle of its own, anything less is joined to the figure by a line.
  virtual void AddArc(Point centre, float radius, float startDegrees, float sweepDegrees) = 0;
};

class ImageInterface : public RefCountedInterface {
 public:
  virtual std::uint32_t GetWidth() const = 0;
  virtual std::uint32_t GetHeight() const = 0;
};

// Every fill and stroke has reached the pixels when its call returns.
class SurfaceInterface : public RefCountedInterface {
 public:
  // mode 0 fills by the even-odd rule, every other mode (1 among them) by the non-zero winding rule.
  virtual void FillPath(const BrushInterface& brush, const PathInterface& path, std::int32_t mode) = 0;
  // Butt caps, mitred joins; the width is in drawing units and the transform shapes the pen.
  virtual void StrokePath(const PenInterface& pen, const PathInterface& path) = 0;
  // Affine: the third column is taken as (0, 0, 1). A singular matrix makes drawing paint nothing.
  virtual void SetTransform(const Matrix& matrix) = 0;
  // Anti-aliasing of fills and strokes; on when the surface is made.
  virtual void SetSurfaceOption(bool on) = 0;
};

using PenP = boost::intrusive_ptr<PenInterface>;
using BrushP = boost::intrusive_ptr<BrushInterface>;
using PathP = boost::intrusive_ptr<PathInterface>;
using SurfaceP = boost::intrusive_ptr<SurfaceInterface>;
using BufferImageP = boost::intrusive_ptr<ImageInterface>;
using RefP = boost::intrusive_ptr<const RefCountedInterface>;

class SupplierInterface {
 public:
  virtual ~SupplierInterface() = default;
  // rowBytes is negative for bottom-up memory; topRow is the picture's top row.
  virtual SurfaceP NewBufferSurface(std::uint32_t width, std::uint32_t height, std::int32_t rowBytes,
                                    std::int32_t pixelFormat, void* topRow, RefP keepAlive) = 0;
  virtual PenP NewPen(const ColorRGBA& colour, float width) = 0;
  virtual BrushP NewBrush(const ColorRGBA& colour) = 0;
  virtual BufferImageP NewBufferImage(std::uint32_t width, std::uint32_t height, std::int32_t rowBytes,
                                      std::int32_t pixelFormat, void* pixels, RefP keepAlive) = 0;
  virtual PathP NewPath() = 0;
};

// A supplier owned by the caller, who deletes it; null when none can be made.
PENWORK_API SupplierInterface* NewOSSupplier();

// A colour as the toolkit's controls take it.
class AbstractColor : public RefCountedInterface {
 public:
  virtual bool IsManaged() const = 0;
  virtual ColorRGBA Convert() const = 0;
};

using AbstractColorP = boost::intrusive_ptr<AbstractColor>;

class UnManagedRGBA : public kelcore::utility::RefCounted<AbstractColor> {
 public:
  explicit UnManagedRGBA(const ColorRGBA& colour) : colour_(colour) {}
  bool IsManaged() const override { return false; }
  ColorRGBA Convert() const override { return colour_; }

 private:
  ColorRGBA colour_;
};

// The pixels an image made by NewBufferImage shows, for the toolkit that
// draws it: false for an image of another kind.
struct BufferImagePixels {
  std::uint32_t width = 0, height = 0;
  std::int32_t rowBytes = 0;
  const void* topRow = nullptr;
};
PENWORK_API bool ReadBufferImage(const ImageInterface& image, BufferImagePixels& pixels);

}  // namespace penwork

#endif
