#include "platform/kellum/lum_geometry.h"

#include <algorithm>
#include <vector>

namespace kellum::internal {
namespace {

using ItemKind = LayoutItem::Kind;

// Whether an element takes more room than its natural size when its box
// offers it, as the Qt form's size policies say: a label, a box and every
// space-holder grow both ways; buttons and check boxes only along a row; a
// picture never.
struct GrowthRow {
  ItemKind kind;
  bool across;  // horizontally
  bool down;    // vertically
};
constexpr GrowthRow kGrowth[] = {
    // kind                   across  down
    {ItemKind::Row,           true,   true},
    {ItemKind::Column,        true,   true},
    {ItemKind::GroupBox,      true,   true},
    {ItemKind::StaticText,    true,   true},
    {ItemKind::Swatch,        true,   false},
    {ItemKind::Checkbox,      true,   false},
    {ItemKind::StaticImage,   false,  false},
    {ItemKind::OkCancelRow,   true,   false},
    {ItemKind::Button,        true,   false},
};

bool Grows(const LayoutItem& item, bool horizontal) {
  for (const GrowthRow& row : kGrowth) {
    if (row.kind == item.kind) return horizontal ? row.across : row.down;
  }
  return false;
}

// One axis of a rectangle: where it starts and how long it is.
struct Span {
  int start = 0;
  int length = 0;
};

class Placer {
 public:
  explicit Placer(const LayoutMetrics& metrics) : metrics_(metrics) {}

  LayoutSize Natural(const LayoutItem& item) const {
    LayoutSize size;
    switch (item.kind) {
      case ItemKind::Row: size = Stack(item.children, true, item.spacing); break;
      case ItemKind::Column: size = Stack(item.children, false, item.spacing); break;
      case ItemKind::GroupBox:
        size = Stack(item.children, false, item.spacing);
        size.width += metrics_.groupLeft + metrics_.groupRight;
        size.height += metrics_.groupTop + metrics_.groupBottom;
        break;
      case ItemKind::OkCancelRow:
        for (const LayoutItem& button : item.children) {
          const LayoutSize each = Natural(button);
          size.width += each.width + (size.width > 0 ? metrics_.buttonSpacing : 0);
          size.height = std::max(size.height, each.height);
        }
        break;
      default: size = metrics_.leafSize(item); break;
    }
    size.width = std::max(size.width, item.minWidth);
    size.height = std::max(size.height, item.minHeight);
    if (item.maxWidth > 0) size.width = std::min(size.width, item.maxWidth);
    if (item.maxHeight > 0) size.height = std::min(size.height, item.maxHeight);
    return size;
  }

  // Children one after another along a row (horizontal) or a column.
  LayoutSize Stack(const std::vector<LayoutItem>& children, bool horizontal, int spacing) const {
    LayoutSize size;
    for (const LayoutItem& child : children) {
      const LayoutSize each = Outer(child);
      if (horizontal) {
        size.width += each.width;
        size.height = std::max(size.height, each.height);
      } else {
        size.height += each.height;
        size.width = std::max(size.width, each.width);
      }
    }
    const int gaps = children.empty() ? 0 : static_cast<int>(children.size() - 1) * spacing;
    (horizontal ? size.width : size.height) += gaps;
    return size;
  }

  // The place an element takes in its box, its space above included.
  LayoutSize Outer(const LayoutItem& item) const {
    LayoutSize size = Natural(item);
    size.height += item.topSpace;
    return size;
  }

  void Place(const LayoutItem& item, const LayoutRect& cell, DialogGeometry& geometry) const {
    const LayoutSize natural = Natural(item);
    // An element with space above sits in a holder that grows as a box does,
    // and fills the holder below that space.
    const bool held = item.topSpace > 0;
    Span across = Fit({cell.left, cell.width}, natural.width, held || Grows(item, true), held ? 0 : item.maxWidth, item.alignment);
    Span down = Fit({cell.top, cell.height}, natural.height + item.topSpace, held || Grows(item, false), held ? 0 : item.maxHeight,
                    LayoutAlign::Fill);
    if (held) {
      across = Fit(across, natural.width, Grows(item, true), item.maxWidth, LayoutAlign::Fill);
      down = Fit({down.start + item.topSpace, down.length - item.topSpace}, natural.height, Grows(item, false), item.maxHeight,
                 LayoutAlign::Fill);
    }
    const LayoutRect rect{across.start, down.start, across.length, down.length};
    geometry.rects[&item] = rect;
    switch (item.kind) {
      case ItemKind::Row: PlaceStack(item.children, rect, true, item.spacing, geometry); break;
      case ItemKind::Column: PlaceStack(item.children, rect, false, item.spacing, geometry); break;
      case ItemKind::GroupBox:
        PlaceStack(item.children,
                   {rect.left + metrics_.groupLeft, rect.top + metrics_.groupTop,
                    rect.width - metrics_.groupLeft - metrics_.groupRight, rect.height - metrics_.groupTop - metrics_.groupBottom},
                   false, item.spacing, geometry);
        break;
      case ItemKind::OkCancelRow: PlaceButtons(item, rect, geometry); break;
      default: break;
    }
  }

  // Spare room along the stack goes in equal shares to the children that can
  // take it, the first ones taking what does not divide.
  void PlaceStack(const std::vector<LayoutItem>& children, const LayoutRect& rect, bool horizontal, int spacing,
                  DialogGeometry& geometry) const {
    const LayoutSize natural = Stack(children, horizontal, spacing);
    const int spare = std::max(0, horizontal ? rect.width - natural.width : rect.height - natural.height);
    std::vector<bool> takes;
    int takers = 0;
    for (const LayoutItem& child : children) {
      // Along a row an aligned element's cell grows, the element keeping its size.
      const bool grows = child.topSpace > 0 || Grows(child, horizontal) || (horizontal && child.alignment != LayoutAlign::Fill);
      takes.push_back(grows);
      takers += grows ? 1 : 0;
    }
    int position = horizontal ? rect.left : rect.top;
    int given = 0;
    for (std::size_t i = 0; i < children.size(); ++i) {
      const LayoutSize outer = Outer(children[i]);
      int length = horizontal ? outer.width : outer.height;
      if (takes[i]) {
        length += spare / takers + (given < spare % takers ? 1 : 0);
        ++given;
      }
      const LayoutRect cell = horizontal ? LayoutRect{position, rect.top, length, rect.height}
                                         : LayoutRect{rect.left, position, rect.width, length};
      Place(children[i], cell, geometry);
      position += length + spacing;
    }
  }

  // OK and Cancel at the row's right end, in that order.
  void PlaceButtons(const LayoutItem& row, const LayoutRect& rect, DialogGeometry& geometry) const {
    int right = rect.left + rect.width;
    for (auto button = row.children.rbegin(); button != row.children.rend(); ++button) {
      const LayoutSize size = Natural(*button);
      right -= size.width;
      geometry.rects[&*button] = {right, rect.top + (rect.height - size.height) / 2, size.width, size.height};
      right -= metrics_.buttonSpacing;
    }
  }

 private:
  // An element in its cell along one axis: aligned at its natural length,
  // filling the cell where it grows (up to its limit, centred beyond it), or
  // centred at its natural length.
  static Span Fit(Span cell, int natural, bool grows, int limit, LayoutAlign alignment) {
    int length = natural;
    if (alignment == LayoutAlign::Fill && grows) length = limit > 0 ? std::min(cell.length, std::max(limit, natural)) : cell.length;
    length = std::min(length, std::max(cell.length, natural));
    switch (alignment) {
      case LayoutAlign::Left: return {cell.start, length};
      case LayoutAlign::Right: return {cell.start + cell.length - length, length};
      default: return {cell.start + (cell.length - length) / 2, length};
    }
  }

  const LayoutMetrics& metrics_;
};

}  // namespace

DialogGeometry PlaceDialog(const DialogLayout& layout, const LayoutMetrics& metrics) {
  const Placer placer(metrics);
  const LayoutSize content = placer.Stack(layout.children, false, layout.spacing);
  DialogGeometry geometry;
  geometry.client = {content.width + 2 * layout.spacing, content.height + 2 * layout.spacing};
  placer.PlaceStack(layout.children, {layout.spacing, layout.spacing, content.width, content.height}, false, layout.spacing, geometry);
  return geometry;
}

}  // namespace kellum::internal
