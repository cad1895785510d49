// The layout language of the dialog library: a script names a layout and
// holds one dialog view, a tree of elements, each with its attributes in
// script order. Parsing is a pure function of the bytes and knows nothing of
// windows, so the tree is built and checked without a window system.
#ifndef KELLUM_LUM_SCRIPT_H
#define KELLUM_LUM_SCRIPT_H

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kellum {

struct LumValue {
  enum class Kind { Number, Word, SingleQuoted, DoubleQuoted };
  Kind kind = Kind::Number;
  std::int32_t number = 0;  // for Number
  std::string text;         // the word, or the text between the quotes

  bool IsText() const { return kind == Kind::SingleQuoted || kind == Kind::DoubleQuoted; }
};

struct LumAttribute {
  std::string name;
  LumValue value;
};

// Where something stands in the script: lines and columns count from 1, a
// column in bytes, and CR LF, LF or a lone CR each end a line.
struct LumPosition {
  int line = 1;
  int column = 1;
};

struct LumElement {
  std::string kind;                      // "row", "kel_swatch", ...
  std::vector<LumAttribute> attributes;  // in script order, names unique
  std::vector<LumElement> children;
  bool hasBlock = false;  // written with braces (a container), else with ';'
  LumPosition position;   // of the kind's first character

  const LumValue* Find(std::string_view name) const;
};

struct LumLayout {
  std::string name;
  LumElement view;  // the element after "view"
};

struct LumParseError {
  LumPosition position;
  std::string message;
  // "line 3, column 17: <message>"
  std::string Describe() const;
};

struct LumParseResult {
  std::optional<LumLayout> layout;
  LumParseError error;  // meaningful only without a layout
};

// Blocks nest at most this deep; a deeper script is refused, not recursed into.
inline constexpr int kMaxLumDepth = 64;

LumParseResult ParseLumScript(std::string_view script);

}  // namespace kellum

#endif
