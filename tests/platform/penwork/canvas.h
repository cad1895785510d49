// A small bottom-up bgrx buffer, laid out like a frame buffer, with a guard border all round.
#ifndef TESTS_PLATFORM_PENWORK_CANVAS_H
#define TESTS_PLATFORM_PENWORK_CANVAS_H

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/penwork/penwork.h"

namespace penwork::test {

// 0x00RRGGBB, the colour bytes of one pixel; the fourth byte carries no colour and is masked off.
using Rgb = std::uint32_t;

constexpr Rgb kBackground = 0x204060;
constexpr std::uint32_t kGuard = 0xA5C3E1F7;

constexpr float Channel(Rgb rgb, int shift) { return static_cast<float>((rgb >> shift) & 0xFF) / 255.0f; }
constexpr ColorRGBA Colour(Rgb rgb, float alpha = 1) { return {Channel(rgb, 16), Channel(rgb, 8), Channel(rgb, 0), alpha}; }

// Names parameterised cases after their rows' `name`.
struct RowName {
  template <class Info>
  std::string operator()(const Info& row) const {
    return row.param.name;
  }
};

class Canvas {
 public:
  Canvas(int width, int height);

  int Width() const { return width_; }
  int Height() const { return height_; }
  // The picture's top row: the last row in memory; later rows lie a stride before it.
  void* TopRow() { return &words_[Index(0, 0)]; }
  std::int32_t RowBytes() const { return -stride_ * 4; }

  // x from the left, y from the top of the picture.
  Rgb At(int x, int y) const { return words_[Index(x, y)] & 0xFFFFFF; }
  std::uint32_t WordAt(int x, int y) const { return words_[Index(x, y)]; }
  void Set(int x, int y, std::uint32_t word) { words_[Index(x, y)] = word; }
  bool GuardIntact() const;
  // Pixels whose whole word is no longer the background's.
  int TouchedCount() const;

 private:
  static constexpr int kBorder = 3;
  std::size_t Index(int x, int y) const {
    return static_cast<std::size_t>((kBorder + height_ - 1 - y) * stride_ + kBorder + x);
  }

  int width_, height_, stride_;
  std::vector<std::uint32_t> words_;
};

// A supplier and a surface over a canvas, anti-aliasing switched on as the frame context does.
struct Drawing {
  explicit Drawing(Canvas& canvas);

  std::unique_ptr<SupplierInterface> supplier;
  SurfaceP surface;

  PathP Path(const std::function<void(PathInterface&)>& build) const;
  PathP Rectangle(float left, float top, float right, float bottom) const;
  void Fill(Rgb rgb, const PathP& path, std::int32_t mode = 1, float alpha = 1) const;
  void Stroke(Rgb rgb, float width, const PathP& path) const;
};

// Whether each channel of `seen` lies between those of a and b (inclusive), give or take one.
bool Between(Rgb seen, Rgb a, Rgb b);

}  // namespace penwork::test

#endif
