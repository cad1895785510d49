// The countdown graphics as numbers: figures, circles and pen widths in the
// frame's square drawing units (origin top left, y down), before anything is
// drawn.
#ifndef RENDER_COUNTDOWN_GEOMETRY_H
#define RENDER_COUNTDOWN_GEOMETRY_H

#include <array>
#include <cstddef>
#include <cstdint>

#include "host/drawing.h"

namespace tallyreel {

enum class Pen { kSweepOutline, kCrossLines, kCircles, kOutMarkerRing };

// The pen's width for a drawWidth of drawWidth units.
float PenWidth(Pen pen, float drawWidth);

// Red from the lowest byte, then green, then blue, each byte / 255; opaque.
penwork::ColorRGBA ToolkitColor(std::uint32_t color);

inline constexpr std::uint32_t kBlack = 0x000000;
inline constexpr std::uint32_t kLightGrey = 0xF0F0F0;

// One closed figure: move to the first point, line to each of the others.
struct SweepFigure {
  std::array<penwork::Point, 8> points{};
  std::size_t count = 0;
  float penWidth = 0;
};

struct Line {
  penwork::Point from, to;
};

struct Circle {
  penwork::Point centre;
  float radius = 0;
};

struct TargetLayout {
  Line vertical, horizontal;
  float linePenWidth = 0;
  Circle outer, inner;
  float circlePenWidth = 0;
};

struct OutMarkerLayout {
  Circle ring;
  float penWidth = 0;
};

// The wedge swept clockwise from 12 o'clock through angle radians; its border
// vertices lie half the outline's pen and 2 units more outside the frame.
SweepFigure LayOutSweep(std::int32_t drawWidth, std::int32_t height, double angle);
TargetLayout LayOutTarget(std::int32_t drawWidth, std::int32_t height);
OutMarkerLayout LayOutOutMarker(std::int32_t drawWidth);

}  // namespace tallyreel

#endif
