// Where each element of a checked layout goes, the way the Qt form's box
// layouts place it: every element at its natural size, a row or column
// handing spare room along it to what can grow, an element across its box
// filling the cell or aligned in it, and a fixed-size dialog as large as its
// content. A form that has no layouts of its own (Win32) takes its
// rectangles from here; the window system only measures the leaves.
#ifndef KELLUM_LUM_GEOMETRY_H
#define KELLUM_LUM_GEOMETRY_H

#include <functional>
#include <map>

#include "platform/kellum/lum_layout.h"

namespace kellum::internal {

struct LayoutSize {
  int width = 0;
  int height = 0;
};

struct LayoutRect {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
};

// What the window system decides.
struct LayoutMetrics {
  // A leaf's natural size: a static text, swatch, check box, picture, button.
  std::function<LayoutSize(const LayoutItem&)> leafSize;
  // Between a group box's edges and its children; the top holds the header.
  int groupLeft = 12;
  int groupTop = 29;
  int groupRight = 12;
  int groupBottom = 12;
  int buttonSpacing = 6;  // between OK and Cancel
};

struct DialogGeometry {
  LayoutSize client;  // the window's inside
  // Every item's rectangle in the window's inside, without its space above.
  std::map<const LayoutItem*, LayoutRect> rects;
};

DialogGeometry PlaceDialog(const DialogLayout& layout, const LayoutMetrics& metrics);

}  // namespace kellum::internal

#endif
