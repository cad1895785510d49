// A checked script as the window system's builders take it: each element's
// kind, texts, sizes, spacing and alignment, with the script's faults raised
// before any window is made. The Qt and Win32 views are both built from it.
#ifndef KELLUM_LUM_LAYOUT_H
#define KELLUM_LUM_LAYOUT_H

#include <string>
#include <vector>

#include "platform/kellum/lum_script.h"

namespace kellum::internal {

// Where an element sits across its box; Fill takes the whole cell.
enum class LayoutAlign { Fill, Left, Right, Center };

struct LayoutItem {
  enum class Kind { Row, Column, GroupBox, StaticText, Swatch, Checkbox, StaticImage, OkCancelRow, Button };
  Kind kind = Kind::Row;
  std::string identifier;
  std::u16string text;                          // localized: a label, a group's header, a box's or button's text
  LayoutAlign textAlignment = LayoutAlign::Left;  // of a static text
  LayoutAlign alignment = LayoutAlign::Fill;      // in the box that holds it
  int spacing = 6;                              // between its children
  int topSpace = 0;                             // empty space above it
  int minWidth = 0, minHeight = 0;              // 0: none
  int maxWidth = 0, maxHeight = 0;              // 0: none
  std::vector<LayoutItem> children;             // an OK/Cancel row holds its two buttons

  bool IsBox() const { return kind == Kind::Row || kind == Kind::Column; }
};

struct DialogLayout {
  std::u16string title;
  int spacing = 11;        // between its children, and its margin
  bool fixedSize = false;  // canResize: 'false'
  std::vector<LayoutItem> children;
};

// The identifiers the OK/Cancel row gives its buttons.
inline constexpr const char* kOkButton = "okButton";
inline constexpr const char* kCancelButton = "cancelButton";

// Every element's kind, attributes (name and kind of value) and identifier
// is checked; a fault raises the core library's error with its line and column.
DialogLayout ReadDialogLayout(const LumElement& view);

}  // namespace kellum::internal

#endif
