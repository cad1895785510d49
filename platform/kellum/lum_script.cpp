/*
 * A recursive-descent parser that goes through the script once, byte by byte, and builds the
 * element tree as it goes. A fault is thrown as a Failure from whatever depth it is met and turned
 * into the result's error by ParseLumScript. The parsing methods share the read position, its line
 * and column in here_, and start_, which each call of Name overwrites and which must be copied if
 * it is needed later. Only Advance moves the position, which keeps line and column in step with
 * it.
 */
#include "platform/kellum/lum_script.h"

#include <charconv>
#include <utility>

namespace kellum {
namespace {

bool IsNameStart(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool IsNameChar(char c) { return IsNameStart(c) || (c >= '0' && c <= '9'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Carries a fault out of the nested calls. ParseLumScript catches this type alone, so an exception
// such as std::bad_alloc passes through to its caller.
struct Failure {
  LumParseError error;
};

class Parser {
 public:
  explicit Parser(std::string_view text) : text_(text) {}

  // The smallest script has the form "layout Main { view kel_dialog(); }". Only white space may
  // follow the last brace.
  LumLayout Layout() {
    SkipSpace();
    if (Name() != "layout") Fail(start_, "the script must begin with 'layout'");
    LumLayout layout;
    SkipSpace();
    layout.name = Name();
    if (layout.name.empty()) Fail(here_, "expected the layout's name after 'layout'");
    Expect('{', "expected '{' after the layout's name");
    if (Name() != "view") Fail(start_, "expected 'view' and the dialog's element");
    layout.view = Element(1);
    Expect('}', "expected '}' to close the layout after its view");
    SkipSpace();
    if (pos_ < text_.size()) Fail(here_, "unexpected text after the end of the layout");
    return layout;
  }

 private:
  [[noreturn]] void Fail(LumPosition at, std::string message) { throw Failure{{at, std::move(message)}}; }

  bool AtEnd() const { return pos_ >= text_.size(); }
  // Gives a zero byte at the end, so callers can compare without a bounds test. A script may hold
  // a zero byte too, so AtEnd is what decides whether the end was reached.
  char Peek() const { return AtEnd() ? '\0' : text_[pos_]; }

  // Must not be called at the end, as it reads the byte unchecked. Peek already sees the following
  // byte here, so in CR LF the CR changes nothing and the LF starts the new line, while a lone CR
  // starts one itself.
  void Advance() {
    const char c = text_[pos_++];
    if (c == '\n' || (c == '\r' && Peek() != '\n')) {
      ++here_.line;
      here_.column = 1;
    } else if (c != '\r') {
      ++here_.column;
    }
  }

  void SkipSpace() {
    while (!AtEnd() && (Peek() == ' ' || Peek() == '\t' || Peek() == '\r' || Peek() == '\n')) Advance();
  }

  // A name at the current position (after spaces), or empty; start_ is where it began.
  std::string Name() {
    SkipSpace();
    start_ = here_;
    const std::size_t first = pos_;
    if (!IsNameStart(Peek())) return {};
    while (!AtEnd() && IsNameChar(Peek())) Advance();
    return std::string(text_.substr(first, pos_ - first));
  }

  void Expect(char c, const char* message) {
    SkipSpace();
    if (Peek() != c) Fail(here_, AtEnd() ? std::string(message) + ", found the end of the script" : message);
    Advance();
  }

  LumElement Element(int depth) {
    // The view is at depth 1 and each block adds one, so depth 64 is still read and 65 is refused
    // before the recursion goes further.
    if (depth > kMaxLumDepth) Fail(here_, "elements nest deeper than " + std::to_string(kMaxLumDepth) + " levels");
    LumElement element;
    element.kind = Name();
    // Copied now, because reading the attributes moves start_.
    element.position = start_;
    if (element.kind.empty()) Fail(start_, AtEnd() ? "expected an element, found the end of the script" : "expected an element's kind");
    Expect('(', ("expected '(' after '" + element.kind + "'").c_str());
    SkipSpace();
    if (Peek() != ')') {
      for (;;) {
        // A comma demands another attribute, so "row(topSpace: 4,)" fails at the closing
        // parenthesis.
        Attribute(element);
        SkipSpace();
        if (Peek() != ',') break;
        Advance();
      }
    }
    Expect(')', "expected ',' or ')' after an attribute");
    SkipSpace();
    if (Peek() == ';') {
      Advance();
      return element;
    }
    if (Peek() != '{') Fail(here_, "expected ';' or '{' after the attributes of '" + element.kind + "'");
    Advance();
    // Set for an empty block too, which is how "{ }" stays distinct from ";".
    element.hasBlock = true;
    for (;;) {
      SkipSpace();
      if (Peek() == '}') break;
      if (AtEnd()) Fail(here_, "the block of '" + element.kind + "' is not closed");
      element.children.push_back(Element(depth + 1));
    }
    Advance();
    return element;
  }

  void Attribute(LumElement& element) {
    LumAttribute attribute;
    attribute.name = Name();
    const LumPosition at = start_;
    if (attribute.name.empty()) Fail(here_, "expected an attribute name");
    // Find returns the first match, so a second value under the same name would never be seen.
    if (element.Find(attribute.name) != nullptr) Fail(at, "attribute '" + attribute.name + "' is given twice");
    Expect(':', ("expected ':' after '" + attribute.name + "'").c_str());
    attribute.value = Value();
    element.attributes.push_back(std::move(attribute));
  }

  LumValue Value() {
    SkipSpace();
    const LumPosition at = here_;
    LumValue value;
    const char c = Peek();
    if (c == '\'' || c == '"') {
      value.kind = c == '\'' ? LumValue::Kind::SingleQuoted : LumValue::Kind::DoubleQuoted;
      Advance();
      const std::size_t first = pos_;
      // Only the quote that opened the text closes it, so "it's" in double quotes keeps its
      // apostrophe. There are no escapes: a backslash is an ordinary byte.
      while (!AtEnd() && Peek() != c) {
        if (Peek() == '\r' || Peek() == '\n') Fail(at, "a text is not closed before the end of its line");
        Advance();
      }
      if (AtEnd()) Fail(at, "a text is not closed before the end of the script");
      value.text = std::string(text_.substr(first, pos_ - first));
      Advance();
      return value;
    }
    if (c == '-' || IsDigit(c)) {
      const std::size_t first = pos_;
      Advance();
      while (!AtEnd() && IsDigit(Peek())) Advance();
      const std::string_view digits = text_.substr(first, pos_ - first);
      if (digits == "-") Fail(at, "expected digits after '-'");
      // Refuses "12px" at the p, where it would otherwise read 12 and leave "px" for the next
      // step.
      if (IsNameChar(Peek())) Fail(here_, "a number runs into a name");
      // The result must fit 32 bits with a sign: 2147483647 is read, 2147483648 is out of range.
      const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value.number);
      if (error != std::errc() || end != digits.data() + digits.size()) {
        Fail(at, "the number " + std::string(digits) + " is out of range");
      }
      value.kind = LumValue::Kind::Number;
      return value;
    }
    value.text = Name();
    if (value.text.empty()) Fail(at, AtEnd() ? "expected a value, found the end of the script" : "expected a number, a word or a quoted text");
    value.kind = LumValue::Kind::Word;
    return value;
  }

  std::string_view text_;
  std::size_t pos_ = 0;
  LumPosition here_;
  LumPosition start_;
};

}  // namespace

// Null means the attribute is absent. The pointer leads into the element's own list and is good
// only until that list changes.
const LumValue* LumElement::Find(std::string_view name) const {
  for (const LumAttribute& attribute : attributes) {
    if (attribute.name == name) return &attribute.value;
  }
  return nullptr;
}

std::string LumParseError::Describe() const {
  return "line " + std::to_string(position.line) + ", column " + std::to_string(position.column) + ": " + message;
}

// The layout is assigned only after the whole script has been read, so a failed parse leaves it
// empty. The tree holds copies of its texts and does not need the script afterwards.
LumParseResult ParseLumScript(std::string_view script) {
  LumParseResult result;
  try {
    result.layout = Parser(script).Layout();
  } catch (Failure& failure) {
    result.error = std::move(failure.error);
  }
  return result;
}

}  // namespace kellum
